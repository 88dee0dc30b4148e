# The memory that browser articles of 16 MiB cost the application as the composition root puts it
# together over a kestrine process, through the browser inbox's import, and at the next start.
if(TARGET kestrine AND TARGET vz_app)
  vz_bench(vz_browser_article_memory_bench
    SOURCES BrowserArticleMemoryBench.cpp
    LIBS vz_app vz_audio vz_core)
  if(TARGET vz_browser_article_memory_bench)
    vz_use_kestrine_payload(vz_browser_article_memory_bench)
  endif()
endif()
