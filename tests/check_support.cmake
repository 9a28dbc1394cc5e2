# What the tests of the tree checks share: running a check on a small tree
# and looking for what it reported.

# Runs the check CHECK on the tree ROOT_DIR; fails unless it passes
# (EXPECT_OK true) or fails (false) as expected. Sets `report` to its output.
function(run_check expect_ok root_dir)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root_dir} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "a clean tree failed the check:\n${out}${err}")
  endif()
  if(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "a faulty tree passed the check:\n${out}${err}")
  endif()
  set(report "${out}${err}" PARENT_SCOPE)
endfunction()

# Fails unless the report holds each of the texts after it.
function(expect_reported report)
  foreach(expected IN LISTS ARGN)
    string(FIND "${report}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check did not report: ${expected}\nit said:\n${report}")
    endif()
  endforeach()
endfunction()

# Fails when the report names the text.
function(expect_not_reported report text why)
  string(FIND "${report}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check ${why}:\n${report}")
  endif()
endfunction()
