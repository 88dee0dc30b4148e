vz_bench(vz_replay_cache_bench
  SOURCES ReplayCacheBench.cpp
  LIBS vz_history)
