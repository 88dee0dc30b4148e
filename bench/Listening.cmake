# Speaks text through the speech service into WAV files (vz_speak), for the speech recogniser of the
# listening test (tools/listen, below) and benchmark. Built as test code: a test runs it.
if((VZ_BUILD_TESTS OR VZ_BUILD_BENCH) AND TARGET kestrine)
  add_executable(vz_speak Speak.cpp)
  target_link_libraries(vz_speak PRIVATE vz_tindrel_native_support vz_async)
  vz_test_code(vz_speak)
  vz_use_kestrine_payload(vz_speak)
endif()
