vz_bench(vz_onboarding_bench
  SOURCES OnboardingBench.cpp
  LIBS vz_onboarding_views vz_app_shortcuts vz_player_views vz_distributed_notifications vz_preferences vz_async
       Qt6::Widgets Qt6::Quick)
