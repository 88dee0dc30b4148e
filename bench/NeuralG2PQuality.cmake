# The trained neural fallback's accuracy on the held-out dictionary words (a report, not a
# timing benchmark); tools/train-g2p also uses it to produce the reranker's training data.
if(VZ_BUILD_BENCH AND TARGET vz_neural_g2p AND TARGET vz_tindrel)
  add_executable(vz_neural_g2p_quality NeuralG2PQuality.cpp)
  target_include_directories(vz_neural_g2p_quality PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vz_neural_g2p_quality PRIVATE vz_neural_g2p nlohmann_json::nlohmann_json)
  target_compile_definitions(vz_neural_g2p_quality PRIVATE VZ_LEXICON_PAYLOAD_DIR="${VZ_LEXICON_PAYLOAD_DIR}")
  if(TARGET vz_english_lexicon)
    add_dependencies(vz_neural_g2p_quality vz_english_lexicon)
  endif()
endif()
