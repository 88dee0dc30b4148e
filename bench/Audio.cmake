if(TARGET vz_audio)
  vz_bench(vz_audio_bench
    SOURCES AudioBench.cpp
    LIBS vz_audio)
endif()
