# Fails when a folder of app/ reaches up: the commands, dialogs, panels, help and sibling rooms
# include nothing of frame/ or startup/ (they reach the frame through its host interfaces), and
# shared/ includes no other folder of app/.
#
# Each include is resolved as the compiler may resolve it, against the including file's folder
# and against the source root (the one include folder), so "app/frame/x.h", <app/frame/x.h>,
# "../frame/x.h" and "../../app/./frame/x.h" are all the same file.
#   cmake -DROOT=<source root> -P check_app_rooms.cmake
cmake_minimum_required(VERSION 3.25)
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/$" "" ROOT "${ROOT}")
set(offenders "")
foreach(room commands dialogs panels help sibling shared)
  if(room STREQUAL "shared")
    set(above startup frame commands panels dialogs help sibling)
  else()
    set(above frame startup)
  endif()
  file(GLOB_RECURSE files ${ROOT}/app/${room}/*.h ${ROOT}/app/${room}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    get_filename_component(folder ${f} DIRECTORY)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" name "${line}")
      foreach(base ${folder} ${ROOT})
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE target)
        foreach(up IN LISTS above)
          string(FIND "${target}/" "${ROOT}/app/${up}/" at)
          if(at EQUAL 0)
            list(APPEND offenders "${f}: ${line}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES offenders)
if(offenders)
  list(JOIN offenders "\n" offenders)
  message(FATAL_ERROR "A folder of app/ includes one above it:\n${offenders}")
endif()
