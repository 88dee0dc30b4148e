vz_bench(vz_read_clipboard_bench
  SOURCES ReadClipboardBench.cpp
  LIBS vz_read_actions vz_read_start_test_support)
