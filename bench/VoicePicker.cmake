find_package(Qt6 REQUIRED COMPONENTS Test)
vz_bench(vz_voice_picker_bench
  SOURCES VoicePickerBench.cpp
  LIBS vz_voice_picker vz_player_views vz_player_chrome_windows vz_preferences Qt6::Test)
