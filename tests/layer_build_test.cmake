# The layer check holds whatever way the real build compiles a layer. The project's own tree is
# copied, one offending file is added to it, the copy is configured as a user would (with a
# launcher of their own, as ccache is) and one library of it is built: the build must fail,
# naming the file and the rule, and the user's launcher must still have run behind the check. A
# target of a layered folder that names no layer stops the configuration.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -DCXX=<compiler> -DFORM=<form>
#         -P layer_build_test.cmake
cmake_minimum_required(VERSION 3.25)
set(copy ${WORK}/${FORM})
file(REMOVE_RECURSE ${copy})
file(COPY ${SOURCE}/CMakeLists.txt DESTINATION ${copy}/src)
foreach(folder cmake resources platform model document texturelib view tools app)
  file(COPY ${SOURCE}/${folder} DESTINATION ${copy}/src)
endforeach()

# The user's launcher: notes that it ran, then hands on to ccache when there is one.
find_program(ccache ccache)
file(WRITE ${copy}/user_launcher.sh "#!/bin/sh\ntouch '${copy}/user_launcher_ran'\n"
                                    "exec ${ccache} \"$@\"\n")
file(CHMOD ${copy}/user_launcher.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(options)
if(FORM STREQUAL "unity_macro_include")
  # The unity build compiles the model through batches the build writes.
  file(WRITE ${copy}/src/model/layer_probe.cpp
       "#define DOCUMENT_HEADER \"document/ostrand_doc.h\"\n#include DOCUMENT_HEADER\n")
  set(options -DCMAKE_UNITY_BUILD=ON)
  set(target tornivo_model)
  set(offender model/layer_probe.cpp)
  set(rule "model/ includes only")
elseif(FORM STREQUAL "target_without_a_layer")
  # A library added to a layered folder without its layer would build unchecked: the
  # configuration stops first.
  file(APPEND ${copy}/src/model/CMakeLists.txt "add_library(unlayered STATIC quad.cpp)\n")
else()
  message(FATAL_ERROR "no such form: ${FORM}")
endif()

find_program(ninja ninja)
if(ninja)
  list(APPEND options -G Ninja)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${copy}/src -B ${copy}/build ${options}
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${copy}/user_launcher.sh
          -DCMAKE_OPTIMIZE_DEPENDENCIES=ON -DTORNIVO_BUILD_TESTS=OFF -DTORNIVO_BUILD_BENCH=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(FORM STREQUAL "target_without_a_layer")
  string(FIND "${said}" "unlayered in model/ has no layer" at)
  if(rc EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "the configuration let a target without a layer through:\n${said}")
  endif()
  file(REMOVE_RECURSE ${copy})
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the copy of the tree did not configure:\n${said}")
endif()
# Sized for a two-core machine.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${copy}/build --target ${target} -j 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(rc EQUAL 0)
  message(FATAL_ERROR "the build let ${FORM} through")
endif()
foreach(part "layering: ${offender}: reads document/ostrand_doc.h" "${rule}")
  string(FIND "${said}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the build failed without naming \"${part}\":\n${said}")
  endif()
endforeach()
if(NOT EXISTS ${copy}/user_launcher_ran)
  message(FATAL_ERROR "the user's own compiler launcher did not run behind the layer check")
endif()
file(REMOVE_RECURSE ${copy})
