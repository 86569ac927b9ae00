# Header-only libraries from the system, for a build whose compiler must not
# see the rest of the system's /usr/include (the MinGW cross build would take
# <sys/wait.h> or <dlfcn.h> from there, Emscripten its libc's headers). The
# packages' headers and CMake files are copied into a root of their own in the
# build tree, and find_package finds them there: the include directory their
# targets carry then holds nothing else. Copies, not links into /usr/include.
#
# korvane_header_only_root(ROOT_VARIABLE PACKAGES <cmake package dirs...>
#                          HEADERS <include dirs...>)
function(korvane_header_only_root root_variable)
    cmake_parse_arguments(ARG "" "" "PACKAGES;HEADERS" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/header-only-root)
    get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
    if(NOT in_try_compile)
        foreach(package ${ARG_PACKAGES})
            file(COPY /usr/share/cmake/${package} DESTINATION ${root}/usr/share/cmake)
        endforeach()
        foreach(headers ${ARG_HEADERS})
            file(COPY /usr/include/${headers} DESTINATION ${root}/usr/include)
        endforeach()
    endif()
    set(${root_variable} ${root} PARENT_SCOPE)
endfunction()
