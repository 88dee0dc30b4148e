vz_bench(vz_kokoro_engine_bench
  SOURCES KokoroEngineBench.cpp
  LIBS vz_kestrine vz_tindrel vz_word_timing_adapter vz_async)
if(TARGET vz_kokoro_engine_bench)
  vz_tree_paths(vz_kokoro_engine_bench
    VZ_DEFAULT_PAYLOAD_DIR ${VZ_DEFAULT_PAYLOAD_DIR}
    KESTRINE_EXECUTABLE $<TARGET_FILE:kestrine>
    VZ_SERVICE_RESOURCE_ROOT ${CMAKE_BINARY_DIR}/share/vevozozu)
  add_dependencies(vz_kokoro_engine_bench vz_default_payload kestrine)
endif()
