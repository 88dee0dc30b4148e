vz_bench(vz_player_transport_bench
  SOURCES PlayerTransportBench.cpp
  LIBS vz_player_transport vz_app_state vz_async vz_preferences Qt6::Gui)
