vz_bench(vz_player_presenter_bench
  SOURCES PlayerPresenterBench.cpp
  LIBS vz_player_presenter_windows vz_player_presenter_test_support vz_app_state vz_async vz_preferences Qt6::Quick)
