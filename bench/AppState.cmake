vz_bench(vz_app_state_bench
  SOURCES AppStateBench.cpp
  LIBS vz_app_state Qt6::Qml)
if(TARGET vz_app_state_bench)
  set_target_properties(vz_app_state_bench PROPERTIES AUTOMOC ON)
endif()
