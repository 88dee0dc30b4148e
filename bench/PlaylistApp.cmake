vz_bench(vz_playlist_app_bench
  SOURCES PlaylistAppBench.cpp
  LIBS vz_playlist_views vz_playlist_app_test_support Qt6::Quick)
