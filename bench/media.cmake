# Net control and media attachments: check-ins into a net of 10,000 stations, listing them,
# storing and loading a 20 MB attachment, listing 10,000 attachments, listing 20 of 100 MB and
# deleting 20 from a log holding 200 MB of them.
talvor_bench(bench_media SOURCES ${CMAKE_CURRENT_LIST_DIR}/MediaBench.cpp DEPS talvor_windows)
# zlib: the crafted pictures (testing/CraftedPictures.h) are packed a row at a time.
find_package(ZLIB REQUIRED)
talvor_bench(bench_media_standstill SOURCES ${CMAKE_CURRENT_LIST_DIR}/MediaStandStillBench.cpp DEPS talvor_windows ZLIB::ZLIB)
