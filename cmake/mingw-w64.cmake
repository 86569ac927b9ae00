set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_DLLTOOL x86_64-w64-mingw32-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# nlohmann-json and CLI11 are header-only, so the system's copies serve the
# cross build too. Their headers sit in /usr/include among Linux's own, which
# the cross compiler must not see (it would take <sys/wait.h> or <dlfcn.h>
# from there). So the two packages, headers and CMake files, are copied into a
# root of their own in the build tree, and find_package finds them there: the
# include directory their targets carry then holds nothing else.
get_property(korvane_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT korvane_in_try_compile)
    set(korvane_header_root ${CMAKE_BINARY_DIR}/header-only-root)
    foreach(package nlohmann_json CLI11)
        file(COPY /usr/share/cmake/${package} DESTINATION ${korvane_header_root}/usr/share/cmake)
    endforeach()
    foreach(headers nlohmann CLI)
        file(COPY /usr/include/${headers} DESTINATION ${korvane_header_root}/usr/include)
    endforeach()
    list(APPEND CMAKE_FIND_ROOT_PATH ${korvane_header_root})
endif()
