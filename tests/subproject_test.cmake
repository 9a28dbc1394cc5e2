# As a subproject of a parent that calls include(CTest) (so BUILD_TESTING is
# on), the project brings none of its tests into the parent's build; with
# QUIL_BUILD_TESTS on, it does. Configured only.
#   cmake -DROOT=<source folder> -DWORK=<scratch> -DGENERATOR=... -DCTEST=... -P subproject_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/parent)
file(WRITE ${WORK}/parent/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(parent LANGUAGES CXX)\n"
  "include(CTest)\n"
  "add_subdirectory(\"${ROOT}\" tabplugins)\n")
foreach(ask OFF ON)
  set(tree ${WORK}/build-${ask})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/parent -B ${tree} -G ${GENERATOR} -DQUIL_BUILD_TESTS=${ask}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the parent project did not configure (QUIL_BUILD_TESTS=${ask}):\n${err}")
  endif()
  execute_process(COMMAND ${CTEST} --test-dir ${tree} -N OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
  string(REGEX MATCH "Total Tests: ([0-9]+)" total "${listed}")
  set(count ${CMAKE_MATCH_1})
  if(NOT rc EQUAL 0 OR count STREQUAL "")
    message(FATAL_ERROR "ctest -N of the parent failed (${rc}):\n${listed}")
  endif()
  if(ask STREQUAL "OFF" AND NOT count EQUAL 0)
    message(FATAL_ERROR "a parent with include(CTest) got ${count} of our tests")
  endif()
  if(ask STREQUAL "ON" AND count LESS 100)
    message(FATAL_ERROR "QUIL_BUILD_TESTS=ON brought only ${count} tests into the parent")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
