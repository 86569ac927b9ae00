# The players' page in headless Chromium: a test program of its own, since the
# page comes from the wasm preset's build (build/wasm/Korvane.html, or
# KORVANE_PAGE), not from this one.
set(KORVANE_PAGE ${CMAKE_SOURCE_DIR}/build/wasm/Korvane.html CACHE FILEPATH
    "The players' page the browser tests open (built by the wasm preset)")
add_executable(korvane_page_tests ${CMAKE_SOURCE_DIR}/tests/web/settings_page_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/browser.cpp)
target_include_directories(korvane_page_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(korvane_page_tests PRIVATE GTest::gtest GTest::gtest_main PNG::PNG
                      nlohmann_json::nlohmann_json)
target_compile_definitions(korvane_page_tests PRIVATE
    KORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVANE_PAGE_PATH="${KORVANE_PAGE}"
    KORVANE_PLUGIN_PATH="$<TARGET_FILE:Korvane>"
    KORVANE_SIM_PATH="$<TARGET_FILE:korvane-sim>"
    KORVANE_INI_CHECK_PATH="$<TARGET_FILE:korvane-ini-check>")
add_dependencies(korvane_page_tests Korvane korvane-sim korvane-ini-check)
gtest_discover_tests(korvane_page_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 LABELS browser)

# The page's figures (scripts/bench-wasm-page.sh).
add_executable(korvane_page_bench ${CMAKE_SOURCE_DIR}/tests/web/page_bench.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/browser.cpp)
target_include_directories(korvane_page_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(korvane_page_bench PRIVATE PNG::PNG nlohmann_json::nlohmann_json)
target_compile_definitions(korvane_page_bench PRIVATE KORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
