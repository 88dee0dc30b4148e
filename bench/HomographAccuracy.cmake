# The phonemizer's homograph accuracy on the held-out part of the labelled homograph set (a report,
# not a timing benchmark), beside the most-frequent-reading and tagger-only baselines.
if(VZ_BUILD_BENCH AND TARGET vz_homograph_set)
  add_executable(vz_homograph_accuracy HomographAccuracy.cpp)
  target_link_libraries(vz_homograph_accuracy PRIVATE vz_homograph_set vz_core)
  vz_bench_code(vz_homograph_accuracy)
  vz_tree_paths(vz_homograph_accuracy
    VZ_LEXICON_PAYLOAD_DIR ${VZ_LEXICON_PAYLOAD_DIR}
    VZ_HOMOGRAPH_DATA_DIR ${VZ_HOMOGRAPH_DATA_DIR})
  if(TARGET vz_english_lexicon)
    add_dependencies(vz_homograph_accuracy vz_english_lexicon)
  endif()
endif()
