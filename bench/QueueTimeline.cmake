# The queue timeline through a kestrine process with the default payload: the silence at an item boundary
# and the time from a seek to the first sound of the new position.
if(TARGET kestrine AND TARGET vz_queue_lookahead)
  vz_bench(vz_queue_timeline_bench
    SOURCES QueueTimelineBench.cpp
    LIBS vz_queue_lookahead_test_support vz_runtime_lifecycle vz_audio vz_core)
  if(TARGET vz_queue_timeline_bench)
    vz_use_kestrine_payload(vz_queue_timeline_bench)
  endif()
endif()
