vz_bench(vz_diagnostics_bench
  SOURCES DiagnosticsBench.cpp
  LIBS vz_diagnostics vz_preferences)
