if(TARGET vz_neural_g2p)
  vz_bench(vz_neural_g2p_bench
    SOURCES NeuralG2PBench.cpp
    LIBS vz_neural_g2p nlohmann_json::nlohmann_json vz_core)
  if(TARGET vz_neural_g2p_bench)
    vz_tree_paths(vz_neural_g2p_bench VZ_NEURAL_G2P_DATA_DIR ${VZ_NEURAL_G2P_DATA_DIR})
  endif()
endif()
if(TARGET vz_latin_g2p)
  vz_bench(vz_latin_g2p_bench
    SOURCES LatinG2PBench.cpp
    LIBS vz_latin_g2p)
endif()
