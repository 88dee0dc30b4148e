vz_bench(vz_playlist_bench
  SOURCES PlaylistBench.cpp
  LIBS vz_playlist)
