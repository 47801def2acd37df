# The build's layer check catches every way a file can reach a layer above it, because it reads
# what the compiler really opened. A small source tree is written whose clean files the check lets
# through (downward includes, app/shared/ from a room, platform/qt/ from view/); then one offending
# form is added, compiled through the check, and the compile must fail naming the file and the rule.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -DCXX=<compiler> -DFORM=<form>
#         -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)
set(tree ${WORK}/${FORM})
file(REMOVE_RECURSE ${tree})
foreach(header model/quad.h model/dimension.h document/ostrand_doc.h view/ring_view.h
               app/frame/main_frame.h app/startup/application.h app/dialogs/about_dialog.h
               app/shared/control_ids.h platform/file.h platform/qt/qpainter_dc.h
               resources/string_ids.h)
  file(WRITE ${tree}/${header} "#pragma once\n")
endforeach()
# A header of the model that reaches up, for the form that goes through it.
file(WRITE ${tree}/model/leaky.h "#pragma once\n#include \"document/ostrand_doc.h\"\n")

function(compile file expected)
  get_filename_component(name ${file} NAME_WE)
  execute_process(
    COMMAND ${SOURCE}/cmake/layer_check.sh ${tree} ${CXX} -I${tree} -MD -MT ${name}.o
            -MF ${tree}/${name}.o.d -o ${tree}/${name}.o -c ${tree}/${file}
    WORKING_DIRECTORY ${tree} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(expected STREQUAL "passes")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the layer check refused ${file}:\n${said}")
    endif()
    return()
  endif()
  if(rc EQUAL 0)
    message(FATAL_ERROR "the layer check let ${FORM} through in ${file}")
  endif()
  foreach(part ${file} "${ARGV2}")
    string(FIND "${said}" "${part}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the layer check failed without naming \"${part}\":\n${said}")
    endif()
  endforeach()
  if(EXISTS ${tree}/${name}.o)
    message(FATAL_ERROR "the layer check left the refused object ${name}.o behind")
  endif()
endfunction()

# What must go through: each layer reading its own and the ones below it.
file(WRITE ${tree}/model/quad.cpp "#include \"model/quad.h\"\n#include \"platform/file.h\"\n"
                                  "#include \"resources/string_ids.h\"\n")
file(WRITE ${tree}/document/ostrand_doc.cpp "#include \"document/ostrand_doc.h\"\n"
                                            "#include \"../model/dimension.h\"\n")
file(WRITE ${tree}/view/ring_view.cpp "#include \"view/ring_view.h\"\n"
                                      "#include <platform/qt/qpainter_dc.h>\n")
file(WRITE ${tree}/app/dialogs/key_help.cpp "#include \"app/shared/control_ids.h\"\n"
                                            "#include \"../shared/control_ids.h\"\n"
                                            "#include <app/dialogs/about_dialog.h>\n")
file(WRITE ${tree}/app/frame/main_frame.cpp "#include \"app/startup/application.h\"\n"
                                            "#include \"app/dialogs/about_dialog.h\"\n")
foreach(clean model/quad.cpp document/ostrand_doc.cpp view/ring_view.cpp app/dialogs/key_help.cpp
              app/frame/main_frame.cpp)
  compile(${clean} passes)
endforeach()

set(rooms "includes nothing of app/frame/ or app/startup/")
if(FORM STREQUAL "macro_include")
  file(WRITE ${tree}/model/segment.cpp
       "#define DOCUMENT_HEADER \"document/ostrand_doc.h\"\n#include DOCUMENT_HEADER\n")
  compile(model/segment.cpp fails "model/ includes only")
elseif(FORM STREQUAL "through_a_header")
  file(WRITE ${tree}/model/plan.cpp "#include \"model/leaky.h\"\n")
  compile(model/plan.cpp fails "document/ostrand_doc.h")
elseif(FORM STREQUAL "view_reaching_the_frame")
  file(WRITE ${tree}/view/segment_view.cpp "#include \"app/frame/main_frame.h\"\n")
  compile(view/segment_view.cpp fails "view/ includes nothing of app/")
elseif(FORM STREQUAL "document_reaching_the_view")
  file(WRITE ${tree}/document/project_reader.cpp "#include <view/ring_view.h>\n")
  compile(document/project_reader.cpp fails "document/ includes nothing of view/")
elseif(FORM STREQUAL "model_reaching_qt_platform")
  file(WRITE ${tree}/model/species.cpp "#include \"../platform/qt/qpainter_dc.h\"\n")
  compile(model/species.cpp fails "not platform/qt/")
elseif(FORM STREQUAL "platform_reaching_the_model")
  file(WRITE ${tree}/platform/registry.cpp "#include \"model/quad.h\"\n")
  compile(platform/registry.cpp fails "platform/ includes nothing above it")
elseif(FORM STREQUAL "angle_include")
  file(WRITE ${tree}/app/dialogs/options_dialog.cpp "#include <app/frame/main_frame.h>\n")
  compile(app/dialogs/options_dialog.cpp fails "${rooms}")
elseif(FORM STREQUAL "relative_include")
  file(WRITE ${tree}/app/panels/key_hints.cpp "#include \"../frame/main_frame.h\"\n")
  compile(app/panels/key_hints.cpp fails "${rooms}")
elseif(FORM STREQUAL "roundabout_include")
  file(WRITE ${tree}/app/sibling/messages.cpp "#  include \"../../app/./startup/application.h\"\n")
  compile(app/sibling/messages.cpp fails "${rooms}")
elseif(FORM STREQUAL "nested_folder")
  file(WRITE ${tree}/app/dialogs/species/species_dialog.cpp "#include \"../../frame/main_frame.h\"\n")
  compile(app/dialogs/species/species_dialog.cpp fails "${rooms}")
elseif(FORM STREQUAL "shared_reaching_up")
  file(WRITE ${tree}/app/shared/icons.cpp "#include \"../dialogs/about_dialog.h\"\n")
  compile(app/shared/icons.cpp fails "app/shared/ includes no other folder of app/")
else()
  message(FATAL_ERROR "no such form: ${FORM}")
endif()
