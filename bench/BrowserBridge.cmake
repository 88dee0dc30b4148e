vz_bench(vz_browser_bridge_bench
  SOURCES BrowserBridgeBench.cpp
  LIBS vz_browser_bridge)
