# The build's layer check catches every way a file can reach a layer above it, because it reads
# what the compiler really opened. A small source tree is written whose clean files the check lets
# through (downward includes, app/shared/ from a room, platform/qt/ from view/); then one offending
# form is added, compiled through the check, and the compile must fail naming the file and the rule.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -DCXX=<compiler> -DFORM=<form>
#         -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)
set(tree ${WORK}/${FORM})
set(outside ${WORK}/${FORM}.outside)
file(REMOVE_RECURSE ${tree} ${outside})
foreach(header model/quad.h model/dimension.h document/ostrand_doc.h view/ring_view.h
               app/frame/main_frame.h app/startup/application.h app/dialogs/about_dialog.h
               app/shared/control_ids.h platform/file.h platform/qt/qpainter_dc.h
               resources/string_ids.h)
  # Each its own text: GCC takes headers of equal text and time for one under #pragma once.
  file(WRITE ${tree}/${header} "#pragma once\n// ${header}\n")
endforeach()
# A header of the model that reaches up, for the form that goes through it.
file(WRITE ${tree}/model/leaky.h "#pragma once\n#include \"document/ostrand_doc.h\"\n")

# Compiles one file of the tree as its target does: through the check, with the target's layer
# (the folder it lies in, app/ for every room of it) unless one is given.
function(compile file expected)
  cmake_parse_arguments(PARSE_ARGV 2 arg "NO_DEPFILE" "LAYER;FROM" "SAYS")
  get_filename_component(name ${file} NAME_WE)
  if(NOT arg_FROM)
    set(arg_FROM ${tree})
  endif()
  if(NOT arg_LAYER)
    string(REGEX MATCH "^(platform/qt|[a-z]+)" arg_LAYER ${file})
  endif()
  set(depfile -MD -MT ${name}.o -MF ${tree}/${name}.o.d)
  if(arg_NO_DEPFILE)
    set(depfile)
  endif()
  execute_process(
    COMMAND ${SOURCE}/cmake/layer_check.sh ${tree} ${tree}/build ${arg_LAYER} ${CXX} -I${tree}
            -I${outside} ${depfile} -o ${tree}/${name}.o -c ${arg_FROM}/${file}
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
  foreach(part ${arg_SAYS})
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
# A header outside the source tree is no layer's, whatever its folder is called, nor one the
# build wrote for the target's own layer (moc's, uic's).
file(WRITE ${outside}/document/outside_only.h "#pragma once\n")
file(WRITE ${tree}/model/dimension.cpp "#include \"document/outside_only.h\"\n")
file(WRITE ${tree}/build/view/tornivo_view_autogen/include/ui_ring_view.h "#pragma once\n")
file(WRITE ${tree}/view/segment_view.cpp "#include \"build/view/tornivo_view_autogen/include/ui_ring_view.h\"\n")
foreach(clean model/quad.cpp document/ostrand_doc.cpp view/ring_view.cpp app/dialogs/key_help.cpp
              app/frame/main_frame.cpp model/dimension.cpp view/segment_view.cpp)
  compile(${clean} passes)
endforeach()

set(rooms "includes nothing of app/frame/ or app/startup/")
if(FORM STREQUAL "macro_include")
  file(WRITE ${tree}/model/segment.cpp
       "#define DOCUMENT_HEADER \"document/ostrand_doc.h\"\n#include DOCUMENT_HEADER\n")
  compile(model/segment.cpp fails SAYS model/segment.cpp "model/ includes only")
elseif(FORM STREQUAL "through_a_header")
  file(WRITE ${tree}/model/plan.cpp "#include \"model/leaky.h\"\n")
  compile(model/plan.cpp fails SAYS model/plan.cpp "document/ostrand_doc.h")
elseif(FORM STREQUAL "view_reaching_the_frame")
  file(WRITE ${tree}/view/segment_view.cpp "#include \"app/frame/main_frame.h\"\n")
  compile(view/segment_view.cpp fails SAYS view/segment_view.cpp "view/ includes nothing of app/")
elseif(FORM STREQUAL "document_reaching_the_view")
  file(WRITE ${tree}/document/project_reader.cpp "#include <view/ring_view.h>\n")
  compile(document/project_reader.cpp fails SAYS document/project_reader.cpp "document/ includes nothing of view/")
elseif(FORM STREQUAL "model_reaching_qt_platform")
  file(WRITE ${tree}/model/species.cpp "#include \"../platform/qt/qpainter_dc.h\"\n")
  compile(model/species.cpp fails SAYS model/species.cpp "not platform/qt/")
elseif(FORM STREQUAL "platform_reaching_the_model")
  file(WRITE ${tree}/platform/registry.cpp "#include \"model/quad.h\"\n")
  compile(platform/registry.cpp fails SAYS platform/registry.cpp "platform/ includes nothing above it")
elseif(FORM STREQUAL "angle_include")
  file(WRITE ${tree}/app/dialogs/options_dialog.cpp "#include <app/frame/main_frame.h>\n")
  compile(app/dialogs/options_dialog.cpp fails SAYS app/dialogs/options_dialog.cpp "${rooms}")
elseif(FORM STREQUAL "relative_include")
  file(WRITE ${tree}/app/panels/key_hints.cpp "#include \"../frame/main_frame.h\"\n")
  compile(app/panels/key_hints.cpp fails SAYS app/panels/key_hints.cpp "${rooms}")
elseif(FORM STREQUAL "roundabout_include")
  file(WRITE ${tree}/app/sibling/messages.cpp "#  include \"../../app/./startup/application.h\"\n")
  compile(app/sibling/messages.cpp fails SAYS app/sibling/messages.cpp "${rooms}")
elseif(FORM STREQUAL "nested_folder")
  file(WRITE ${tree}/app/dialogs/species/species_dialog.cpp "#include \"../../frame/main_frame.h\"\n")
  compile(app/dialogs/species/species_dialog.cpp fails SAYS app/dialogs/species/species_dialog.cpp "${rooms}")
elseif(FORM STREQUAL "shared_reaching_up")
  file(WRITE ${tree}/app/shared/icons.cpp "#include \"../dialogs/about_dialog.h\"\n")
  compile(app/shared/icons.cpp fails SAYS app/shared/icons.cpp "app/shared/ includes no other folder of app/")
elseif(FORM STREQUAL "unity_batch")
  # A batch the build writes for the model's unity build: judged as the model, and the file in it
  # that reached up is named.
  file(WRITE ${tree}/model/segment.cpp
       "#define DOCUMENT_HEADER \"document/ostrand_doc.h\"\n#include DOCUMENT_HEADER\n")
  set(unity build/model/CMakeFiles/tornivo_model.dir/Unity/unity_0_cxx.cxx)
  file(WRITE ${tree}/${unity} "#include \"${tree}/model/quad.cpp\"\n"
                              "#include \"${tree}/model/segment.cpp\"\n")
  compile(${unity} fails LAYER model SAYS model/segment.cpp "model/ includes only")
elseif(FORM STREQUAL "generated_header_above")
  file(WRITE ${tree}/build/app/tornivo_app_autogen/include/ui_about_dialog.h "#pragma once\n")
  file(WRITE ${tree}/view/photo_view.cpp
       "#include \"build/app/tornivo_app_autogen/include/ui_about_dialog.h\"\n")
  compile(view/photo_view.cpp fails SAYS view/photo_view.cpp "view/ includes nothing of app/")
elseif(FORM STREQUAL "source_outside_the_tree")
  # The target's layer holds wherever its source lies (a tree under /usr, a copied file).
  file(WRITE ${outside}/model/plan.cpp "#include \"document/ostrand_doc.h\"\n")
  compile(model/plan.cpp fails FROM ${outside} SAYS "model/ includes only")
elseif(FORM STREQUAL "no_dependency_file")
  compile(model/quad.cpp fails NO_DEPFILE SAYS model/quad.cpp "no dependency file")
else()
  message(FATAL_ERROR "no such form: ${FORM}")
endif()
