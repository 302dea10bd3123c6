# Shared part of the MinGW-w64 toolchain files (posix thread model, so std::thread exists).
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The same sources give the same bytes, whatever the folder and the time of the build: folders
# are mapped to fixed names (for __FILE__ and debug information), the PE header gets no time
# stamp, and the symbol and debug tables, which would name the folders the static libraries were
# built in, stay out of the programs.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_INIT
      "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=/src -ffile-prefix-map=${CMAKE_BINARY_DIR}=/build")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp -s")
# nasm (libjpeg-turbo's SIMD code) would stamp each object with the time.
set(CMAKE_ASM_NASM_FLAGS_INIT "--reproducible")
