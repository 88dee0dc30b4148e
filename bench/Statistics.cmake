vz_bench(vz_statistics_bench
  SOURCES StatisticsBench.cpp
  LIBS vz_statistics SQLite::SQLite3)
