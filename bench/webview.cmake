# The web view: a 500 KB page with a script, a frame and 50 remote pictures, shown while a 100 ms
# timer keeps ticking. The local web server comes from testing/ (built here: a bench build has no
# test library).
talvor_bench(bench_webview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewBench.cpp ${CMAKE_SOURCE_DIR}/testing/LocalHttpServer.cpp
          ${CMAKE_SOURCE_DIR}/testing/TestCa.cpp
  DEPS talvor_widgets Qt6::Network Qt6::Test)
