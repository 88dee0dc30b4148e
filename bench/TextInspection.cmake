vz_bench(vz_text_inspection_bench
  SOURCES TextInspectionBench.cpp
  LIBS vz_text_inspection vz_read_policies)
