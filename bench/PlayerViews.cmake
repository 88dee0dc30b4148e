vz_bench(vz_player_views_bench
  SOURCES PlayerViewsBench.cpp
  LIBS vz_player_views Qt6::Quick)
