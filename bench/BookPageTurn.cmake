# Book / Document Reading's page turn to the next page's first audio, on the composed state with the test
# viewer program on a private Xvfb display. Beside the program, where the speech service and the resources
# are found.
if(VZ_BUILD_BENCH AND TARGET vz_two_page_document_window)
  add_executable(vz_book_page_turn_bench BookPageTurnBench.cpp)
  target_link_libraries(vz_book_page_turn_bench PRIVATE vz_app_desktop vz_desktop_selection
    vz_player_presenter_windows vz_preferences vz_async vz_audio vz_core vz_desktop_testing Qt6::Test)
  vz_bench_code(vz_book_page_turn_bench)
  vz_tree_paths(vz_book_page_turn_bench
    VZ_TWO_PAGE_DOCUMENT_WINDOW $<TARGET_FILE:vz_two_page_document_window>)
  add_dependencies(vz_book_page_turn_bench vz_two_page_document_window)
  set_target_properties(vz_book_page_turn_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
