# A scenario whose output differs from its expected file in one line fails
# with a unified diff around that line, not with both whole files; after
# regenerating the expected file (QUIL_UPDATE_EXPECTED) the same scenario
# passes.
#   cmake -DQUILHOST=... -DRUN=<run_scenario.cmake> -DFIXTURE=<mismatch/long_output.scn> -DWORK=... -P diff_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run_scenario scn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
      ${CMAKE_COMMAND} -DQUILHOST=${QUILHOST} -DSCENARIO=${scn} -DOUT_DIR=${WORK} -P ${RUN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(report "${out}${err}" PARENT_SCOPE)
endfunction()

run_scenario(${FIXTURE})
if(rc EQUAL 0)
  message(FATAL_ERROR "a scenario with other output than expected passed")
endif()

foreach(expected "--- long_output.out" "+++ long_output.out (this run)" "@@ -17,7 +17,7 @@"
                 "\n-line 20 as expected\n" "\n+line 20 as printed\n" "\n line 23\n")
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report lacks \"${expected}\"")
  endif()
endforeach()
foreach(unexpected "\n line 2\n" "\n line 40\n" "\nline 1\n")
  string(FIND "${report}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the report shows unchanged lines far from the change: \"${unexpected}\"")
  endif()
endforeach()

get_filename_component(fixture_dir ${FIXTURE} DIRECTORY)
file(COPY ${fixture_dir}/long_output.scn ${fixture_dir}/long_output.out DESTINATION ${WORK}/copy)
run_scenario(${WORK}/copy/long_output.scn QUIL_UPDATE_EXPECTED=1)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "regenerating the expected output failed:\n${report}")
endif()
run_scenario(${WORK}/copy/long_output.scn)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the regenerated expected output does not match:\n${report}")
endif()
file(REMOVE_RECURSE ${WORK})
