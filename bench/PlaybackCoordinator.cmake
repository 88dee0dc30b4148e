vz_bench(vz_playback_coordinator_bench
  SOURCES PlaybackCoordinatorBench.cpp
  LIBS vz_playback_coordinator)
