# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-thread variant, which
# std::thread needs). The C++ runtime and the thread library are linked into each program, so
# an .exe needs no DLL beside it. Qt's prefix comes as CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZV_WINDOWS_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZV_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_WINDOWS_TRIPLE}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_FIND_ROOT_PATH /usr/${ZV_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
