vz_bench(vz_queue_lookahead_bench
  SOURCES QueueLookaheadBench.cpp
  LIBS vz_queue_lookahead_test_support)
