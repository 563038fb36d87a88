# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, for std::thread). GLYPHFALL_WINDOWS_DEPS (a CMake variable
# or the environment's) names the prefix windows/build-deps.sh filled with
# the libraries built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_ASM_COMPILER ${triple}-gcc-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
if(NOT GLYPHFALL_WINDOWS_DEPS AND DEFINED ENV{GLYPHFALL_WINDOWS_DEPS})
  set(GLYPHFALL_WINDOWS_DEPS $ENV{GLYPHFALL_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLYPHFALL_WINDOWS_DEPS)
if(GLYPHFALL_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${GLYPHFALL_WINDOWS_DEPS})
  # pkg-config finds only the libraries built for Windows, with all they need
  # to link statically.
  set(ENV{PKG_CONFIG_LIBDIR} ${GLYPHFALL_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/../windows/pkg-config-static CACHE FILEPATH "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One program with no DLLs beside it: the C and C++ runtimes linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
