vz_bench(vz_voice_selection_bench
  SOURCES VoiceSelectionBench.cpp
  LIBS vz_voice_selection)
