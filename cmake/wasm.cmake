# The WebAssembly build (the wasm preset): korvane-sim with the plug-in linked
# in, and korvane-ini-check, for node; and the players' page Korvane.html,
# which runs the same checker, fixer and simulator in a browser.
#
# Included by the top-level list once the plug-in's objects and the host's
# source list exist; it makes the host's targets itself, since some of the
# host's files differ here: fibers go through Asyncify, and the plug-in is
# linked in rather than loaded.

# No loader: the shared library stays out of the build.
set_target_properties(Korvane PROPERTIES EXCLUDE_FROM_ALL ON)

# libc++ 14 lacks floating-point from_chars and to_chars; a header supplies
# them from fast_float and fmt (copied into the build's header root by the
# top-level list), force-included so that no source changes.
# Asyncify cannot be combined with WebAssembly's own exceptions, so the
# exceptions are JavaScript's.
set(KORVANE_WASM_COMPILE_OPTIONS -fexceptions
    "SHELL:-include ${CMAKE_SOURCE_DIR}/sim/web/float_charconv.h")
target_compile_options(korvane_plugin PRIVATE ${KORVANE_WASM_COMPILE_OPTIONS})
target_include_directories(korvane_plugin PRIVATE ${KORVANE_HEADER_ROOT}/usr/include)
target_compile_definitions(korvane_plugin PRIVATE FMT_HEADER_ONLY)

list(FILTER KORVANE_HOST_SOURCES EXCLUDE REGEX "/sim/(fiber/fiber_posix|runtime/plugin_loader_posix)\\.cpp$")
add_library(korvane_host STATIC ${KORVANE_HOST_SOURCES} ${KORVANE_SCRIPT_NEW}
            ${CMAKE_SOURCE_DIR}/sim/web/fiber_emscripten.cpp
            ${CMAKE_SOURCE_DIR}/sim/web/plugin_loader_static.cpp
            ${CMAKE_BINARY_DIR}/embedded_data.cpp ${CMAKE_BINARY_DIR}/replay_template.cpp)
target_include_directories(korvane_host PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src
                           ${KORVANE_HEADER_ROOT}/usr/include ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(korvane_host PUBLIC nlohmann_json::nlohmann_json CLI11::CLI11)
target_compile_options(korvane_host PUBLIC ${KORVANE_WASM_COMPILE_OPTIONS})
target_compile_definitions(korvane_host PUBLIC FMT_HEADER_ONLY)

file(GLOB KORVANE_CHECKER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/checker/*.cpp)
add_library(korvane_checker STATIC ${KORVANE_CHECKER_SOURCES})
target_link_libraries(korvane_checker PUBLIC korvane_host)

# The programs for node see the real file system (NODERAWFS), so that they
# take the same paths as the native ones. The output is compiled at once
# rather than awaited, which node's loader of this emscripten needs.
set(KORVANE_NODE_LINK_OPTIONS -fexceptions -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=node)

# The script's fiber unwinds and rewinds through Asyncify. Under Asyncify
# main's return value is lost once a fiber has run: std::exit keeps it.
add_executable(korvane-sim ${CMAKE_SOURCE_DIR}/sim/web/korvane_sim_node_main.cpp
               $<TARGET_OBJECTS:korvane_plugin>)
target_link_libraries(korvane-sim PRIVATE korvane_host)
target_link_options(korvane-sim PRIVATE ${KORVANE_NODE_LINK_OPTIONS} -sASYNCIFY)

add_executable(korvane-ini-check ${CMAKE_SOURCE_DIR}/sim/tools/ini_check_main.cpp
               $<TARGET_OBJECTS:korvane_plugin>)
target_link_libraries(korvane-ini-check PRIVATE korvane_checker)
target_link_options(korvane-ini-check PRIVATE ${KORVANE_NODE_LINK_OPTIONS})

# --- The players' page ----------------------------------------------------------
# One module for the page and its preview worker, its WebAssembly inlined
# (SINGLE_FILE) and the town embedded, so the page needs no other file and
# makes no request. It is compiled asynchronously, as browsers want on their
# main thread.
add_executable(korvane_web ${CMAKE_SOURCE_DIR}/sim/web/page_exports.cpp
               $<TARGET_OBJECTS:korvane_plugin>)
target_link_libraries(korvane_web PRIVATE korvane_checker)
target_link_options(korvane_web PRIVATE -fexceptions -sASYNCIFY -sSINGLE_FILE=1 -sMODULARIZE=1
    -sEXPORT_NAME=KorvaneModule -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','TTY','ccall']"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/sim/scenarios/town.json@/korvane/town.json")
set_property(TARGET korvane_web APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/sim/scenarios/town.json)

set(KORVANE_PAGE ${CMAKE_BINARY_DIR}/Korvane.html)
add_custom_command(
    OUTPUT ${KORVANE_PAGE}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/sim/web/page.html
            -DMODULE=$<TARGET_FILE:korvane_web> -DINI=${CMAKE_SOURCE_DIR}/dist/Korvane.ini
            -DOUTPUT=${KORVANE_PAGE} -P ${CMAKE_SOURCE_DIR}/cmake/wasm_page.cmake
    DEPENDS korvane_web ${CMAKE_SOURCE_DIR}/sim/web/page.html
            ${CMAKE_SOURCE_DIR}/dist/Korvane.ini ${CMAKE_SOURCE_DIR}/cmake/wasm_page.cmake
    COMMENT "Assembling Korvane.html")
add_custom_target(korvane_page ALL DEPENDS ${KORVANE_PAGE})
