# The Windows SDK's toolchain file: a game's build names it with
# -DCMAKE_TOOLCHAIN_FILE=<sdk>/lib/cmake/quorvel/toolchain.cmake to build with
# mingw-w64, and find_package(quorvel) then finds the SDK it lies in.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
get_filename_component(quorvel_sdk_root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH "${quorvel_sdk_root}")
list(APPEND CMAKE_PREFIX_PATH "${quorvel_sdk_root}")
# Linked -static, a program needs no DLL of the compiler's beside it
# (libgcc_s_seh-1.dll, libstdc++-6.dll, libwinpthread-1.dll); with
# -DQUORVEL_STATIC_RUNTIME=OFF it does, and they must ship with it.
if(NOT DEFINED QUORVEL_STATIC_RUNTIME OR QUORVEL_STATIC_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
