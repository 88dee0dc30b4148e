vz_bench(vz_engine_assets_bench
  SOURCES EngineAssetsBench.cpp
  LIBS vz_engine_assets vz_core)
