# The LibTorch Kokoro networks at full size on a synthetic checkpoint (random weights, public
# shapes): load time, real-time factor at 1/2/4 threads, peak memory. A plain program; never a test.
if(TARGET vz_ml_torch AND VZ_BUILD_BENCH)
  add_executable(vz_kokoro_torch_bench KokoroTorchBench.cpp)
  target_link_libraries(vz_kokoro_torch_bench PRIVATE vz_ml_torch vz_core Qt6::Core nlohmann_json::nlohmann_json)
  target_compile_definitions(vz_kokoro_torch_bench PRIVATE QT_NO_KEYWORDS)
  # Optimised as the libraries are: it times a loop of its own.
  vz_benchmark(vz_kokoro_torch_bench)
endif()
