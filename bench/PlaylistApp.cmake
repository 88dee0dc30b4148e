vz_bench(vz_playlist_app_bench
  SOURCES PlaylistAppBench.cpp
  LIBS vz_playlist_views Qt6::Quick)
