if(TARGET vz_kestrine)
  vz_bench(vz_kestrine_bench
    SOURCES KestrineBench.cpp QtBenchmarkMain.cpp
    LIBS vz_kestrine)
  if(TARGET vz_kestrine_bench)
    vz_tree_paths(vz_kestrine_bench
      KESTRINE_EXECUTABLE $<TARGET_FILE:kestrine>)
    add_dependencies(vz_kestrine_bench kestrine)
  endif()
endif()
