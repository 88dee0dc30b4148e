# A speech recogniser listening to the service (tools/listen): vz_speak speaks text through the service
# into WAV files, as test code since the short form below is a test; the full set is the benchmark
# build/bench/vz_listening_bench. Both make the real voice's payload from the reference checkpoint under
# build/listening, once, and skip when the model hub is out of reach.
if((VZ_BUILD_TESTS OR VZ_BUILD_BENCH) AND TARGET kestrine)
  add_executable(vz_speak Speak.cpp)
  target_link_libraries(vz_speak PRIVATE vz_tindrel_native_support vz_text_preparation vz_async vz_audio)
  vz_test_code(vz_speak)
  vz_use_kestrine_payload(vz_speak)
endif()
if(TARGET vz_speak AND TARGET kokoro-payload)
  set(_listen
    ${PROJECT_SOURCE_DIR}/tools/listen --speak $<TARGET_FILE:vz_speak>
    --kokoro-payload $<TARGET_FILE:kokoro-payload>
    --default-payload ${CMAKE_BINARY_DIR}/share/vevozozu/TindrelNativeAssets/model.tindrel-vell
    --work ${CMAKE_BINARY_DIR}/listening)
  if(VZ_BUILD_TESTS)
    # Twelve sentences, one or two of each category, chosen before any was scored. The bound: see the
    # listening set's README.
    add_test(NAME vz_listening_short
      COMMAND ${_listen} --report ${CMAKE_BINARY_DIR}/listening/short --max-wer 0.10 --margin 0.05
        --ids num-04,num-08,money-02,date-01,date-05,time-01,unit-01,abbr-01,name-02,het-01,quote-01,long-01)
    # The first run also makes the environment, the checkpoint and the payload.
    set_tests_properties(vz_listening_short PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800)
    add_dependencies(vz_speak kokoro-payload)
  endif()
  if(VZ_BUILD_BENCH AND TARGET vz_english_phonemize)
    list(JOIN _listen "\" \"" _command)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bench/vz_listening_bench
      CONTENT "#!/bin/sh\n# The whole listening set: build/listening/full/report.md\nexec \"${_command}\" --phonemize \"$<TARGET_FILE:vz_english_phonemize>\" --report \"${CMAKE_BINARY_DIR}/listening/full\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endif()
