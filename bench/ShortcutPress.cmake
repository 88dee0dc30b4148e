# A global shortcut press to the application's read action, on a private Xvfb display: with the
# application running (its own hot key) and with the helper starting it. Needs the test programs.
if(TARGET vz_desktop_testing AND TARGET vz_fake_main_application AND benchmark_FOUND)
  vz_bench(vz_shortcut_press_bench
    SOURCES ShortcutPressBench.cpp
    LIBS vz_shortcut_support vz_shortcut_helper vz_desktop_testing Qt6::Core)
  vz_tree_paths(vz_shortcut_press_bench
    VZ_SHORTCUT_HELPER $<TARGET_FILE:vevozozu-shortcut-helper>
    VZ_FAKE_MAIN_APPLICATION $<TARGET_FILE:vz_fake_main_application>)
  add_dependencies(vz_shortcut_press_bench vevozozu-shortcut-helper vz_fake_main_application)
endif()
