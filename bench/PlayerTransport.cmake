vz_bench(vz_player_transport_bench
  SOURCES PlayerTransportBench.cpp
  LIBS vz_playback_core vz_speech_service vz_audio vz_player_transport vz_app_state vz_async vz_preferences Qt6::Gui)
