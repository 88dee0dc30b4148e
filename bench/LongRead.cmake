# A 2 MB read in the application as the composition root puts it together, over a kestrine process with
# the default payload: memory and main-thread stalls while it plays.
if(TARGET kestrine AND TARGET vz_app)
  vz_bench(vz_long_read_bench
    SOURCES LongReadBench.cpp
    LIBS vz_app vz_audio vz_core)
  if(TARGET vz_long_read_bench)
    vz_use_kestrine_payload(vz_long_read_bench)
  endif()
endif()
