# A paused read switched to another voice and resumed through a kestrine process with the default
# payload (or, with --random-networks, the full-size networks on random
# weights): from the press of play to the new voice's first audible sample.
if(TARGET kestrine AND TARGET vz_paused_voice_change)
  vz_bench(vz_paused_voice_change_bench
    SOURCES PausedVoiceChangeBench.cpp
    LIBS vz_paused_voice_change vz_queue_timeline_test_support vz_runtime_lifecycle vz_audio vz_core)
  if(TARGET vz_paused_voice_change_bench)
    vz_use_kestrine_payload(vz_paused_voice_change_bench)
    if(TARGET vz_bench_random_kokoro_payload)
      target_link_libraries(vz_paused_voice_change_bench PRIVATE vz_bench_random_kokoro_payload)
    endif()
  endif()
endif()
