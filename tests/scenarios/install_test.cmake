# The installed tree is relocatable: installed under one prefix and then
# moved, quilhost runs a scenario from another working folder with its
# installed package and library, and prints what the scenario expects.
#   cmake -DBUILD=<build folder> -DWORK=<scratch> -DSCENARIO=<NAME.scn> -P install_test.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${err}")
endif()
file(RENAME ${WORK}/installed ${WORK}/moved)
file(GLOB_RECURSE libraries RELATIVE ${WORK}/moved ${WORK}/moved/*tabplugins.so*)
if(NOT libraries MATCHES "libtabplugins[.]so[.][0-9]+")
  message(FATAL_ERROR "no versioned libtabplugins was installed: ${libraries}")
endif()
get_filename_component(name ${SCENARIO} NAME_WE)
get_filename_component(dir ${SCENARIO} DIRECTORY)
execute_process(COMMAND ${WORK}/moved/bin/quilhost ${SCENARIO}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the moved quilhost failed (${rc}):\n${err}")
endif()
file(READ ${dir}/${name}.out expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the moved quilhost printed other output than ${name}.out:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
