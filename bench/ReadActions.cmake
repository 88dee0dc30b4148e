vz_bench(vz_read_actions_bench
  SOURCES ReadActionsBench.cpp
  LIBS vz_read_actions vz_desktop_testing PkgConfig::XCB)
if(TARGET vz_read_actions_bench)
  vz_tree_paths(vz_read_actions_bench
    VZ_SELECTION_SOURCE_WINDOW $<TARGET_FILE:vz_selection_source_window>
    VZ_ACCESSIBLE_TEXT_WINDOW $<TARGET_FILE:vz_accessible_text_window>)
  add_dependencies(vz_read_actions_bench vz_selection_source_window vz_accessible_text_window)
endif()
