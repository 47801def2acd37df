# Fails when code outside model/ calls a cutting formula: a ring's cutting data is worked out
# once, by the model, and the panel, the views, the summary and the tools only show it.
#
# Any use of a formula's name in code counts, whatever stands between it and its arguments (a
# line break, a comment) and whether it is called at all: taken by address, it is called
# elsewhere. Comments and string literals are left out first, so a name they mention passes.
#   cmake -DROOT=<source root> -P check_cutting_formulas.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ROOT}/model/segment_math.h declarations REGEX "^double Calc[A-Za-z]+\\(")
set(formulas GetGrainMatchBoardLength)
foreach(d IN LISTS declarations)
  string(REGEX REPLACE "^double (Calc[A-Za-z]+)\\(.*" "\\1" name "${d}")
  list(APPEND formulas ${name})
endforeach()
list(LENGTH formulas count)
if(count LESS 10)
  message(FATAL_ERROR "the cutting formulas were not found in model/segment_math.h")
endif()
string(JOIN "|" alternatives ${formulas})

# One pattern for what is not code, tried left to right as a scanner would, so that whichever
# of them starts first wins: a string or character literal, a line comment, a block comment.
set(string_literal "\"([^\"\\\\\n]|\\\\.)*\"")
set(char_literal "'([^'\\\\\n]|\\\\.)+'")
set(line_comment "//[^\n]*")
set(block_comment "/\\*([^*]|\\*+[^*/])*\\*+/")
set(not_code "${string_literal}|${char_literal}|${line_comment}|${block_comment}")

file(GLOB_RECURSE files ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/view/*.h ${ROOT}/view/*.cpp
     ${ROOT}/document/*.h ${ROOT}/document/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
set(offenders "")
foreach(f IN LISTS files)
  file(READ ${f} text)
  # Brackets and semicolons would split the text as a CMake list; they do not matter here.
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "[" " " text "${text}")
  string(REPLACE "]" " " text "${text}")
  string(REGEX REPLACE "${not_code}" " " code "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)" uses "${code}")
  if(uses)
    set(names "")
    foreach(use IN LISTS uses)
      string(REGEX REPLACE "^[^A-Za-z]*([A-Za-z]+).*" "\\1" name "${use}")
      list(APPEND names ${name})
    endforeach()
    list(REMOVE_DUPLICATES names)
    list(JOIN names ", " names)
    list(APPEND offenders "${f}: ${names}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" offenders)
  message(FATAL_ERROR "A cutting formula used outside the model:\n${offenders}")
endif()
