# Every shell script of the tree passes shellcheck as it is run plainly (the
# tree's .shellcheckrc lets it follow scripts/common.sh): the scripts of
# scripts/ and .ci/ that are shell, and every *.sh file.
#   cmake -DROOT=<source folder> -DSHELLCHECK=<program> -P check_shell.cmake
file(GLOB candidates ${ROOT}/scripts/* ${ROOT}/.ci/*)
file(GLOB_RECURSE named ${ROOT}/scripts/*.sh ${ROOT}/.ci/*.sh ${ROOT}/tests/*.sh ${ROOT}/fuzz/*.sh ${ROOT}/bench/*.sh)
set(scripts "")
foreach(file IN LISTS candidates named)
  if(IS_DIRECTORY ${file})
    continue()
  endif()
  file(STRINGS ${file} first LIMIT_COUNT 1)
  if(file MATCHES "[.]sh$" OR first MATCHES "^#!.*[/ ](ba)?sh$" OR first MATCHES "^# shellcheck shell=")
    list(APPEND scripts ${file})
  endif()
endforeach()
list(REMOVE_DUPLICATES scripts)
list(LENGTH scripts count)
if(count LESS 5)
  message(FATAL_ERROR "only ${count} shell scripts found: ${scripts}")
endif()
execute_process(COMMAND ${SHELLCHECK} ${scripts} WORKING_DIRECTORY ${ROOT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "shellcheck finds faults:\n${out}${err}")
endif()
