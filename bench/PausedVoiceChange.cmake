# A paused read switched to another voice and resumed through a kestrine process with the default
# payload: from the press of play to the new voice's first audible sample.
if(TARGET kestrine AND TARGET vz_paused_voice_change)
  vz_bench(vz_paused_voice_change_bench
    SOURCES PausedVoiceChangeBench.cpp
    LIBS vz_paused_voice_change vz_queue_timeline vz_runtime_lifecycle vz_audio vz_core)
  if(TARGET vz_paused_voice_change_bench)
    vz_use_kestrine_payload(vz_paused_voice_change_bench)
  endif()
endif()
