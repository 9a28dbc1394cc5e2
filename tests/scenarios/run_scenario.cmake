# Runs one scenario through quilhost and compares what it printed with
# NAME.out (and, for a scenario meant to stop, its message with NAME.err; for
# one that runs on past messages, those with NAME.warn); a difference is
# shown as a unified diff, the whole output kept in OUT_DIR/NAME.actual. A
# scenario with neither must run to its end with nothing on standard error.
#
# With the environment variable QUIL_UPDATE_EXPECTED set, the expected files
# are rewritten from the run instead (NAME.err and NAME.warn only where they
# exist): for a
# deliberate change of output, reviewed in the diff like any other change.
#   cmake -DQUILHOST=... -DSCENARIO=NAME.scn -DOUT_DIR=... -P run_scenario.cmake
get_filename_component(dir ${SCENARIO} DIRECTORY)
get_filename_component(name ${SCENARIO} NAME_WE)
# NAME.args, when present, holds further quilhost arguments (one a line),
# such as another package.
set(args "")
if(EXISTS ${dir}/${name}.args)
  file(STRINGS ${dir}/${name}.args args)
endif()
execute_process(COMMAND ${QUILHOST} ${args} ${name}.scn
  WORKING_DIRECTORY ${dir}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

if(DEFINED ENV{QUIL_UPDATE_EXPECTED})
  if(NOT rc EQUAL 0 AND NOT EXISTS ${dir}/${name}.err)
    message(FATAL_ERROR "${name}.scn failed (${rc}), nothing updated:\n${err}")
  endif()
  file(WRITE ${dir}/${name}.out "${out}")
  foreach(kind err warn)
    if(EXISTS ${dir}/${name}.${kind})
      file(WRITE ${dir}/${name}.${kind} "${err}")
    endif()
  endforeach()
  message(STATUS "updated the expected output of ${name}.scn")
  return()
endif()

# Fails with the unified diff of an expected file and what the run gave.
function(fail_with_diff what expected_file actual actual_file)
  file(WRITE ${actual_file} "${actual}")
  execute_process(COMMAND diff -u --label ${what} --label "${what} (this run)" ${expected_file} ${actual_file}
    OUTPUT_VARIABLE diff)
  string(REGEX MATCHALL "\n" lines "${diff}")
  list(LENGTH lines count)
  if(count GREATER 400)
    string(SUBSTRING "${diff}" 0 20000 diff)
    string(APPEND diff "\n... (the diff goes on; the whole output is in ${actual_file})\n")
  endif()
  # Plain message: printed as it is, where FATAL_ERROR would reflow it.
  message("${diff}")
  message(FATAL_ERROR "${what} differs from this run (above; the whole output: ${actual_file})")
endfunction()

set(expected_out ${dir}/${name}.out)
if(NOT EXISTS ${expected_out})
  set(expected_out /dev/null)
endif()
file(READ ${expected_out} expected)
if(NOT out STREQUAL expected)
  if(NOT err STREQUAL "")
    message("stderr of ${name}.scn:\n${err}")
  endif()
  fail_with_diff(${name}.out ${expected_out} "${out}" ${OUT_DIR}/${name}.actual)
endif()
if(EXISTS ${dir}/${name}.err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}.scn was expected to stop with an error")
  endif()
  file(READ ${dir}/${name}.err expectedErr)
  if(NOT err STREQUAL expectedErr)
    fail_with_diff(${name}.err ${dir}/${name}.err "${err}" ${OUT_DIR}/${name}.err.actual)
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name}.scn failed (${rc}):\n${err}")
elseif(EXISTS ${dir}/${name}.warn)
  file(READ ${dir}/${name}.warn expectedWarnings)
  if(NOT err STREQUAL expectedWarnings)
    fail_with_diff(${name}.warn ${dir}/${name}.warn "${err}" ${OUT_DIR}/${name}.warn.actual)
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "${name}.scn ran with messages (a NAME.warn file expects them):\n${err}")
endif()
