vz_bench(vz_async_bench
  SOURCES AsyncBench.cpp
  LIBS vz_async)
