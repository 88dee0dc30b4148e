vz_bench(vz_text_preparation_bench
  SOURCES TextPreparationBench.cpp
  LIBS vz_text_preparation)
