# The main loop's longest stall around a read of millions of characters and at the next start on its
# Playlist, in the application as the composition root puts it together over a kestrine process.
if(TARGET kestrine AND TARGET vz_app)
  vz_bench(vz_huge_read_stall_bench
    SOURCES HugeReadStallBench.cpp
    LIBS vz_app vz_audio vz_core)
  if(TARGET vz_huge_read_stall_bench)
    vz_use_kestrine_payload(vz_huge_read_stall_bench)
  endif()
endif()
