# Time to first sound of a long read through a kestrine process with the default payload.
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
  endif()
endif()
