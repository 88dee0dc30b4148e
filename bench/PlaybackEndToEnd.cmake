# Time to first sound of a long read through a kestrine process with the default payload; with
# --random-networks on a copy of it holding the full-size LibTorch networks (random weights).
if(TARGET kestrine AND TARGET vz_playback_coordinator)
  vz_bench(vz_playback_end_to_end_bench
    SOURCES PlaybackEndToEndBench.cpp
    LIBS vz_playback_coordinator vz_runtime_lifecycle vz_audio vz_core)
  if(TARGET vz_playback_end_to_end_bench)
    vz_use_kestrine_payload(vz_playback_end_to_end_bench)
    if(TARGET vz_ml_torch)
      target_sources(vz_playback_end_to_end_bench PRIVATE KokoroRandomPayload.cpp)
      # Qt's "slots" keyword clashes with a torch member name.
      set_source_files_properties(KokoroRandomPayload.cpp PROPERTIES COMPILE_DEFINITIONS QT_NO_KEYWORDS)
      target_link_libraries(vz_playback_end_to_end_bench PRIVATE vz_ml_torch vz_core)
      target_compile_definitions(vz_playback_end_to_end_bench PRIVATE VZ_BENCH_RANDOM_NETWORKS)
    endif()
  endif()
endif()
