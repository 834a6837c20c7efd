# Cross-compiles Sennic for 64-bit Windows with Debian's mingw-w64 (posix thread model).
# Used by scripts/build-windows.sh; by hand:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSENNIC_WINDOWS_PREFIX=<folder holding the Windows builds of libjpeg, libpng and gtest>
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (SENNIC_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${SENNIC_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${SENNIC_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER  ${SENNIC_MINGW_TRIPLE}-windres)
set (CMAKE_AR           ${SENNIC_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set (CMAKE_RANLIB       ${SENNIC_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Windows libraries come from the mingw sysroot and from our own prefix of static builds;
# host programs and host CMake packages (Debian's JUCE config, whose juceaide runs natively)
# stay visible.
set (CMAKE_FIND_ROOT_PATH /usr/${SENNIC_MINGW_TRIPLE})
if (SENNIC_WINDOWS_PREFIX)
    list (APPEND CMAKE_FIND_ROOT_PATH ${SENNIC_WINDOWS_PREFIX})
    list (APPEND CMAKE_PREFIX_PATH ${SENNIC_WINDOWS_PREFIX})
endif()
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if (NOT DEFINED JUCE_DIR)
    file (GLOB SENNIC_DEBIAN_JUCE_DIRS /usr/lib/x86_64-linux-gnu/cmake/JUCE-*)
    list (SORT SENNIC_DEBIAN_JUCE_DIRS)
    list (GET SENNIC_DEBIAN_JUCE_DIRS -1 SENNIC_DEBIAN_JUCE_DIR)
    set (JUCE_DIR ${SENNIC_DEBIAN_JUCE_DIR} CACHE PATH "Debian's JUCE CMake config")
endif()

# One self-contained .exe: libgcc, libstdc++ and winpthread linked in, no MinGW DLLs beside it.
set (ZLIB_USE_STATIC_LIBS ON)
set (CMAKE_EXE_LINKER_FLAGS_INIT "-static")
