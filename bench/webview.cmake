# The web view: a 500 KB page with a script, a frame and 50 remote pictures, shown while a 100 ms
# timer keeps ticking.
talvor_bench(bench_webview SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewBench.cpp DEPS talvor_widgets talvor_testing)
