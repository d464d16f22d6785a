# Cross-compiling for Windows x64 with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# The -posix compilers are the ones with std::thread; the -win32 ones lack it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVOK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVOK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVOK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVOK_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw sysroot (and the prefixes the
# project names explicitly); build tools still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVOK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
