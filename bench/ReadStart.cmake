vz_bench(vz_read_start_bench
  SOURCES ReadStartBench.cpp
  LIBS vz_read_start_test_support)
