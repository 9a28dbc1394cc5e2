# A printer with thousands of custom forms, given one `form` line each, and
# the tabs attached over them: the run must stay well inside its time-out.
set(scenario ${OUT_DIR}/many_forms.scn)
file(WRITE ${scenario} "config quillnest.printer.name \"Office MFP\"\nconfig quillnest.user.path @tmp/user\n")
# Written a thousand lines at a time: one growing text is slow in CMake.
foreach(block RANGE 0 19)
  set(text "")
  foreach(i RANGE 1 1000)
    math(EXPR n "${block} * 1000 + ${i}")
    string(APPEND text "form \"Form ${n}\" 100000 148000\n")
  endforeach()
  file(APPEND ${scenario} "${text}")
endforeach()
file(APPEND ${scenario} "attach DocProp\nchoose PrintPaperSize \"PPS_Form 20000\"\nprint settings PrintPaperSize CustomPrintPaperSize\n")
execute_process(COMMAND ${QUILHOST} ${scenario} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(expected "PrintPaperSize=Custom\nCustomPrintPaperSize=Form 20000\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "many_forms.scn (${rc}):\n${out}${err}")
endif()
