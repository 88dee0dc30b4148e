vz_bench(vz_read_start_bench
  SOURCES ReadStartBench.cpp
  LIBS vz_read_start vz_playback_core vz_queue_timeline_test_support)
