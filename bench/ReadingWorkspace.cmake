vz_bench(vz_reading_workspace_bench
  SOURCES ReadingWorkspaceBench.cpp
  LIBS vz_reading_workspace vz_core Qt6::Quick)
