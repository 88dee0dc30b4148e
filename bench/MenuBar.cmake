vz_bench(vz_menu_bar_bench
  SOURCES MenuBarBench.cpp
  LIBS vz_menu_bar_views vz_app_state vz_async vz_preferences Qt6::Quick)
