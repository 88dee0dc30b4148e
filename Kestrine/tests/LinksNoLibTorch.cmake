# The speech service loads LibTorch as a module when a model needs it; linking it, directly or through
# a library, would map its ~290 libraries into every service, the test model's too.
#   cmake -DPROGRAM=<kestrine> -P LinksNoLibTorch.cmake
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PROGRAM}"
  RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(torch ${resolved} ${unresolved})
list(FILTER torch INCLUDE REGEX "libtorch|libc10")
if(torch)
  message(FATAL_ERROR "${PROGRAM} links ${torch}")
endif()
list(LENGTH resolved count)
message(STATUS "${PROGRAM}: ${count} libraries, none of them LibTorch's")
