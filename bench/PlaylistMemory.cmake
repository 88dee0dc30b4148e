vz_bench(vz_playlist_memory_bench
  SOURCES PlaylistMemoryBench.cpp
  LIBS vz_playlist_app vz_playlist_app_test_support)
