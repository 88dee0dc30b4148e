# English phonemizer throughput and lexicon load; a small program that prints a text's phonemes.
vz_bench(vz_english_g2p_bench
  SOURCES EnglishG2PBench.cpp
  LIBS vz_tindrel vz_core)
if(TARGET vz_english_g2p_bench)
  vz_tree_paths(vz_english_g2p_bench VZ_LEXICON_PAYLOAD_DIR ${VZ_LEXICON_PAYLOAD_DIR})
endif()

add_executable(vz_english_phonemize EnglishPhonemize.cpp)
target_link_libraries(vz_english_phonemize PRIVATE vz_tindrel vz_neural_g2p vz_core)
vz_tree_paths(vz_english_phonemize VZ_LEXICON_PAYLOAD_DIR ${VZ_LEXICON_PAYLOAD_DIR})
vz_bench_code(vz_english_phonemize)
