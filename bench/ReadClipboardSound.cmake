# Read Clipboard to the first sample on a sound server's monitor: the running program on a private
# display, session bus and sound server; with --random-networks on a copy of the default payload
# holding the full-size LibTorch networks (random weights).
if(VZ_BUILD_BENCH AND TARGET vz_app_tray_rig AND TARGET vz_sound_testing AND TARGET vevozozu AND TARGET kestrine)
  add_executable(vz_read_clipboard_sound_bench ReadClipboardSoundBench.cpp)
  target_link_libraries(vz_read_clipboard_sound_bench PRIVATE
    vz_app_tray_rig vz_desktop_testing vz_sound_testing vz_tindrel_native_support Qt6::Widgets)
  vz_bench_code(vz_read_clipboard_sound_bench)
  vz_tree_paths(vz_read_clipboard_sound_bench
    VEVOZOZU_PROGRAM $<TARGET_FILE:vevozozu>)
  add_dependencies(vz_read_clipboard_sound_bench vevozozu)
  vz_use_kestrine_payload(vz_read_clipboard_sound_bench)
  if(TARGET vz_bench_random_kokoro_payload)
    target_link_libraries(vz_read_clipboard_sound_bench PRIVATE vz_bench_random_kokoro_payload)
  endif()
endif()
