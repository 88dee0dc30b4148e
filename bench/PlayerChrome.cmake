vz_bench(vz_player_chrome_bench
  SOURCES PlayerChromeBench.cpp
  LIBS vz_player_chrome vz_player_chrome_windows)
