vz_bench(vz_settings_bench
  SOURCES SettingsBench.cpp
  LIBS vz_settings_views vz_app_shortcuts vz_app_state vz_async vz_distributed_notifications Qt6::Quick
       Qt6::Widgets)
