# The installed tree: the plugin in the host's plugin folder with the
# stand-ins beside it under this project's versioned names, each install rule
# in a component of its own, and the tree relocatable: installed under one
# prefix and then moved, quilhost runs a scenario from another working
# folder with its installed package and library, and prints what the
# scenario expects.
#   cmake -DBUILD=<build folder> -DWORK=<scratch> -DSCENARIO=<scenario> -DEXPECTED=<NAME.out>
#         -DLIBDIR=<CMAKE_INSTALL_LIBDIR> -P install_test.cmake
file(REMOVE_RECURSE ${WORK})

# install(PREFIX [COMPONENT]) into WORK/PREFIX; `files` is what it installed,
# relative to it.
function(install_into prefix)
  set(component "")
  if(ARGC GREATER 1)
    set(component --component ${ARGV1})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/${prefix} ${component}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install ${component} failed:\n${err}")
  endif()
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${WORK}/${prefix} ${WORK}/${prefix}/*)
  set(files "${found}" PARENT_SCOPE)
endfunction()

# Every rule has its component: the four together install what a whole
# install does, and each installs only its own part.
install_into(installed)
set(whole "${files}")
set(plugins ${LIBDIR}/tabplugins)
set(parts "")
foreach(component plugin standin host package)
  install_into(${component} ${component})
  if(files STREQUAL "")
    message(FATAL_ERROR "the component ${component} installs nothing")
  endif()
  foreach(f IN LISTS files)
    if(component STREQUAL "plugin" AND NOT f MATCHES "^${plugins}/libtabplugins[.]so[.]")
      message(FATAL_ERROR "the plugin component installs ${f}")
    elseif(component STREQUAL "standin" AND NOT f MATCHES "^${plugins}/libtabplugins-quil(sdk)?[.]so[.][0-9]")
      message(FATAL_ERROR "the stand-in component installs ${f}")
    elseif(component STREQUAL "host" AND NOT f STREQUAL "bin/quilhost")
      message(FATAL_ERROR "the host component installs ${f}")
    elseif(component STREQUAL "package" AND NOT f MATCHES "^share/tabplugins/")
      message(FATAL_ERROR "the package component installs ${f}")
    endif()
  endforeach()
  list(APPEND parts ${files})
endforeach()
list(SORT parts)
list(SORT whole)
if(NOT parts STREQUAL whole)
  message(FATAL_ERROR "the components together install other files than the whole install")
endif()

# The plugin and the stand-ins, each by its soname with its version (no
# unversioned name), in the plugin folder and nowhere else.
foreach(soname libtabplugins.so.1 libtabplugins-quil.so.1 libtabplugins-quilsdk.so.1)
  if(NOT EXISTS ${WORK}/installed/${plugins}/${soname})
    message(FATAL_ERROR "${plugins}/${soname} was not installed: ${whole}")
  endif()
endforeach()
foreach(f IN LISTS whole)
  if(f MATCHES "[.]so$" OR (f MATCHES "[.]so" AND NOT f MATCHES "^${plugins}/"))
    message(FATAL_ERROR "installed ${f}")
  endif()
endforeach()

file(RENAME ${WORK}/installed ${WORK}/moved)
execute_process(COMMAND ${WORK}/moved/bin/quilhost ${SCENARIO}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the moved quilhost failed (${rc}):\n${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the moved quilhost printed other output than ${EXPECTED}:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
