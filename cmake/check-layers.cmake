# Fails the build when a source file includes a header of a folder above its own. The folders
# point one way: image <- platform <- hotkeys <- settings <- save <- capture <- app, with tray
# beside capture, markup (the shapes drawn on a selection) below capture, and ocr (reading the
# text in a picture, and its window) beside capture on image and platform alone; app may use
# everything.
#   cmake -DSRC=<source dir>/src -P check-layers.cmake
cmake_minimum_required(VERSION 3.25)
set(uses_image image)
set(uses_platform image platform)
set(uses_hotkeys image platform hotkeys)
set(uses_settings image platform hotkeys settings)
set(uses_save image platform settings save)
set(uses_markup image platform markup)
set(uses_capture image platform settings save markup capture)
set(uses_tray image platform tray)
set(uses_ocr image platform ocr)
set(uses_app image platform hotkeys settings save markup capture tray ocr app)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(wrong)
foreach(f IN LISTS files)
  string(REGEX MATCH "^[a-z_]+" folder ${f})
  if(NOT DEFINED uses_${folder})
    list(APPEND wrong "${f}: folder ${folder} has no place in the layers")
    continue()
  endif()
  file(STRINGS ${SRC}/${f} includes REGEX "^#include \"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
    if(NOT used IN_LIST uses_${folder})
      list(APPEND wrong "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
