# Fails when a file of model/ or document/ includes a Qt header: by its class name (<QString>),
# through its module's folder (<QtCore/qstring.h>), or through the system's include folder, where
# Debian keeps Qt under qt6/.
#   cmake -DROOT=<source root> -P check_no_qt.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files ${ROOT}/model/*.h ${ROOT}/model/*.cpp ${ROOT}/document/*.h ${ROOT}/document/*.cpp)
set(offenders "")
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](qt6/)?(Q[A-Za-z]+|Qt[A-Za-z]*/)")
  if(lines)
    list(APPEND offenders "${f}: ${lines}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "Qt included below the view layer:\n${offenders}")
endif()
