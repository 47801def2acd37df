# The source-reading checks catch every form that compiles (the layers themselves are the build's
# own check, fed its forms by layer_check_test.cmake). A small source tree is written that the
# checks pass, with what they must let through (Qt in app/, formula names in comments, strings
# and longer names); then one offending form is added and the check that
# guards it must fail and name the file.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -DFORM=<form> -P layering_checks_test.cmake
cmake_minimum_required(VERSION 3.25)
set(tree ${WORK}/${FORM})
file(REMOVE_RECURSE ${tree})
# The formulas are read from the model's own declarations.
file(COPY ${SOURCE}/model/segment_math.h DESTINATION ${tree}/model)
file(WRITE ${tree}/app/dialogs/key_help.cpp [=[
#include <QDialog>
]=])
file(WRITE ${tree}/view/ring_view.cpp [=[
// The board width comes from the model, not from CalcBoardWidth(n, od, id, w) here.
/* Nor from CalcSlope
   (upper, lower, height). */
const char* kCaption = "CalcBoardWidth(";
const char kQuote = '"';
double BoardWidthText(const RingCutting& cut) { return MyCalcBoardWidth(cut.boardWidth); }
double Wall(const RingCutting& cut) { return CalcBoardWidthShown(cut) + 1'000; }
]=])

function(expect_check check result)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${SOURCE}/tests/${check}.cmake
                  RESULT_VARIABLE rc ERROR_VARIABLE said OUTPUT_VARIABLE said)
  if(result STREQUAL "passes" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${check} refused the clean tree:\n${said}")
  elseif(result STREQUAL "fails")
    if(rc EQUAL 0)
      message(FATAL_ERROR "${check} let ${FORM} through")
    endif()
    string(FIND "${said}" "${ARGV2}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${check} failed without naming ${ARGV2}:\n${said}")
    endif()
  endif()
endfunction()

file(WRITE ${tree}/model/quad.cpp [=[
#include "platform/gdi/gdi_types.h"
#include <cmath>
// Points, as a QPoint would be, but without Qt.
]=])

expect_check(check_cutting_formulas passes)
expect_check(check_no_qt passes)

set(qt_forms qt_class_header qt_module_header qt_system_folder)
if(FORM IN_LIST qt_forms)
  set(check check_no_qt)
  set(offender ${tree}/document/overlay_profile.cpp)
else()
  set(check check_cutting_formulas)
  set(offender ${tree}/view/segment_view.cpp)
endif()

if(FORM STREQUAL "call_on_one_line")
  file(WRITE ${offender} "double w = CalcBoardWidth(12, 4.5, 2.75, 0);\n")
elseif(FORM STREQUAL "call_across_a_line_break")
  file(WRITE ${offender} "double w = CalcBoardWidth\n    (12, 4.5, 2.75, 0);\n")
elseif(FORM STREQUAL "call_after_a_comment")
  file(WRITE ${offender} "double w = CalcSlope /* the wall */ (6, 4, 2);\n")
elseif(FORM STREQUAL "taken_by_address")
  file(WRITE ${offender} "auto* const formula = &CalcBoardWidth;\n")
elseif(FORM STREQUAL "passed_by_name")
  file(WRITE ${offender} "double w = std::invoke(CalcStaveLength, 4.0, 4.625, 1.5);\n")
elseif(FORM STREQUAL "member_formula")
  file(WRITE ${offender} "double l = flat->GetGrainMatchBoardLength(kerf);\n")
elseif(FORM STREQUAL "qt_class_header")
  file(WRITE ${offender} "#include <QString>\n")
elseif(FORM STREQUAL "qt_module_header")
  file(WRITE ${offender} "#include <QtCore/qstring.h>\n")
elseif(FORM STREQUAL "qt_system_folder")
  file(WRITE ${offender} "#include <qt6/QtCore/qtconfigmacros.h>\n")
else()
  message(FATAL_ERROR "no such form: ${FORM}")
endif()
expect_check(${check} fails ${offender})
