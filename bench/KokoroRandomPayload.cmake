# The full-size networks on random weights, for the benches that time synthesis at their real speed:
# compiled once for all of them.
if(VZ_BUILD_BENCH AND TARGET vz_ml_torch)
  add_library(vz_bench_random_kokoro_payload STATIC KokoroRandomPayload.cpp)
  target_link_libraries(vz_bench_random_kokoro_payload PUBLIC vz_ml_torch vz_core Qt6::Core)
  # Qt's "slots" keyword clashes with a torch member name.
  target_compile_definitions(vz_bench_random_kokoro_payload PRIVATE QT_NO_KEYWORDS)
  target_compile_definitions(vz_bench_random_kokoro_payload INTERFACE VZ_BENCH_RANDOM_NETWORKS)
  vz_bench_code(vz_bench_random_kokoro_payload)
endif()
