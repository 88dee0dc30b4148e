vz_bench(vz_async_bench
  SOURCES AsyncBench.cpp QtBenchmarkMain.cpp
  LIBS vz_async)
