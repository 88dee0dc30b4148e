vz_bench(vz_chunking_bench
  SOURCES ChunkingBench.cpp
  LIBS vz_chunking)
