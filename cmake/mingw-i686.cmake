# Cross-compiles the tool set as 32-bit Windows programs with mingw-w64
# (Debian: mingw-w64, or g++-mingw-w64-i686).
#
#   cmake --preset mingw       (CMakePresets.json names this file; build/mingw)
#
# The -posix threading variant of the compilers is taken: its C++ library is
# the complete one, std::thread included, which DBFCAT converts with (the
# -win32 variant of GCC 12 has none). The root CMakeLists links statically on
# Windows, so the programs need no DLL of the compiler or of its threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORLIK_MINGW_PREFIX i686-w64-mingw32)

find_program(VORLIK_MINGW_CXX NAMES ${VORLIK_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(VORLIK_MINGW_CC NAMES ${VORLIK_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(VORLIK_MINGW_RC NAMES ${VORLIK_MINGW_PREFIX}-windres)

set(CMAKE_C_COMPILER ${VORLIK_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VORLIK_MINGW_CXX})
if(VORLIK_MINGW_RC)
  set(CMAKE_RC_COMPILER ${VORLIK_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VORLIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

