# The Windows program built on Linux with MinGW-w64 against the libraries that
# tools/windows-deps cross-builds. TILLORA_WINDOWS_PREFIX names that folder
# (tools/windows sets it; tools/windows-prefix prints it). Qt's own toolchain
# file sets the compilers and the search paths into the prefix.
if(NOT DEFINED ENV{TILLORA_WINDOWS_PREFIX})
    message(FATAL_ERROR "TILLORA_WINDOWS_PREFIX is not set: build with tools/windows")
endif()
include("$ENV{TILLORA_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")

# Tests, and GoogleTest's listing of them, run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run")

# -O2, not CMake's -O3: GCC 12 at -O3 warns falsely (-Wrestrict,
# -Wnull-dereference) inside the C++ library's string code. Forced, so a
# build folder configured before keeps no -O3.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
