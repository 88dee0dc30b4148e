# The trained neural fallback's accuracy on the held-out dictionary words (a report, not a
# timing benchmark); tools/train-g2p also uses it to produce the reranker's training data.
if(VZ_BUILD_BENCH AND TARGET vz_neural_g2p AND TARGET vz_tindrel)
  add_executable(vz_neural_g2p_quality NeuralG2PQuality.cpp)
  target_include_directories(vz_neural_g2p_quality PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vz_neural_g2p_quality PRIVATE vz_neural_g2p nlohmann_json::nlohmann_json vz_core)
  # Optimised: the trainer runs it over the whole dictionary.
  vz_benchmark(vz_neural_g2p_quality)
  vz_tree_paths(vz_neural_g2p_quality
    VZ_LEXICON_PAYLOAD_DIR ${VZ_LEXICON_PAYLOAD_DIR}
    VZ_NEURAL_G2P_DATA_DIR ${VZ_NEURAL_G2P_DATA_DIR})
  if(TARGET vz_english_lexicon)
    add_dependencies(vz_neural_g2p_quality vz_english_lexicon)
  endif()
  # Every reading of every dictionary word (the lexicon keeps one), for scoring against any.
  set(_cmu_readings "${CMAKE_BINARY_DIR}/g2p-quality/us_readings.json")
  set(_cmu_index "${PROJECT_SOURCE_DIR}/.deps/npm/node_modules/cmu-pronouncing-dictionary/index.js")
  if(VZ_NODE AND EXISTS "${_cmu_index}")
    add_custom_command(
      OUTPUT ${_cmu_readings}
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/g2p-quality"
      COMMAND ${VZ_NODE} ${PROJECT_SOURCE_DIR}/tools/g2p-training/cmu-readings.mjs
              ${PROJECT_SOURCE_DIR}/.deps/npm/node_modules ${_cmu_readings}
      DEPENDS ${PROJECT_SOURCE_DIR}/tools/g2p-training/cmu-readings.mjs
              ${PROJECT_SOURCE_DIR}/tools/build-lexicon.mjs ${_cmu_index}
      COMMENT "Listing every reading of the CMU pronouncing dictionary"
      VERBATIM)
    add_custom_target(vz_cmu_readings ALL DEPENDS ${_cmu_readings})
    vz_benchmark(vz_cmu_readings)
    add_dependencies(vz_neural_g2p_quality vz_cmu_readings)
    vz_tree_paths(vz_neural_g2p_quality
      VZ_CMU_READINGS_FILE ${_cmu_readings})
  endif()
endif()
