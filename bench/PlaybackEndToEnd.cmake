# Time to first sound of a long read through a kestrine process with the default payload; with
# --random-networks on a copy of it holding the full-size LibTorch networks (random weights).
if(TARGET kestrine AND TARGET vz_playback_coordinator)
  vz_bench(vz_playback_end_to_end_bench
    SOURCES PlaybackEndToEndBench.cpp
    LIBS vz_playback_coordinator vz_runtime_lifecycle vz_audio vz_core)
  if(TARGET vz_playback_end_to_end_bench)
    vz_use_kestrine_payload(vz_playback_end_to_end_bench)
    if(TARGET vz_bench_random_kokoro_payload)
      target_link_libraries(vz_playback_end_to_end_bench PRIVATE vz_bench_random_kokoro_payload)
    endif()
  endif()
endif()
