# The part-of-speech tagger's accuracy on the held-out sentences its weights were not trained on (a
# report, not a timing benchmark): the trained perceptron beside the POSLEX model it replaced.
if(VZ_BUILD_BENCH AND DEFINED VZ_TAGGER_DATA_DIR)
  add_executable(vz_tagger_accuracy TaggerAccuracy.cpp)
  target_link_libraries(vz_tagger_accuracy PRIVATE vz_nlp vz_core)
  vz_bench_code(vz_tagger_accuracy)
  vz_tree_paths(vz_tagger_accuracy VZ_TAGGER_DATA_DIR ${VZ_TAGGER_DATA_DIR})
endif()
