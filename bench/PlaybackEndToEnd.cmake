# Time to first sound of a long read through a kestrine process with the default payload; with
# --random-networks on a copy of it holding the full-size LibTorch networks (random weights).
if(TARGET kestrine AND TARGET vz_playback_coordinator)
  vz_bench(vz_playback_end_to_end_bench
    SOURCES PlaybackEndToEndBench.cpp
    LIBS vz_playback_coordinator vz_runtime_lifecycle vz_audio)
  if(TARGET vz_playback_end_to_end_bench)
    get_filename_component(_bench_payload_assets "${VZ_DEFAULT_PAYLOAD_DIR}" DIRECTORY)
    get_filename_component(_bench_payload_root "${_bench_payload_assets}" DIRECTORY)
    target_compile_definitions(vz_playback_end_to_end_bench PRIVATE
      KESTRINE_EXECUTABLE="$<TARGET_FILE:kestrine>" VZ_TEST_PAYLOAD_ROOT="${_bench_payload_root}"
      VZ_APP_RESOURCE_ROOT="${CMAKE_BINARY_DIR}/share/vevozozu")
    add_dependencies(vz_playback_end_to_end_bench kestrine vz_default_payload)
    if(TARGET vz_ml_torch)
      target_sources(vz_playback_end_to_end_bench PRIVATE KokoroRandomPayload.cpp)
      # Qt's "slots" keyword clashes with a torch member name.
      set_source_files_properties(KokoroRandomPayload.cpp PROPERTIES COMPILE_DEFINITIONS QT_NO_KEYWORDS)
      target_link_libraries(vz_playback_end_to_end_bench PRIVATE vz_ml_torch vz_core)
      target_compile_definitions(vz_playback_end_to_end_bench PRIVATE VZ_BENCH_RANDOM_NETWORKS)
    endif()
  endif()
endif()
