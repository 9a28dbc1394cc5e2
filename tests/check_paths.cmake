# Nothing that builds or tests the project names a path outside its source
# tree, so a clone in any folder builds and passes on its own: facts a test
# checks against are files of the tree. Looked at: the CMake files, the
# tests, fuzz targets, benchmarks, scripts and CI entry. A path is followed
# from where it starts (the source folder, the file's own folder) through
# its ".." steps; one that ends above the tree is a fault.
#   cmake -DROOT=<source folder> -P check_paths.cmake
cmake_path(SET root NORMALIZE "${ROOT}")
string(REGEX REPLACE "/$" "" root "${root}")

set(faults "")

# Faults when BASE/REST leaves the tree.
function(check_path file base rest shown)
  cmake_path(SET resolved NORMALIZE "${base}/${rest}")
  string(REGEX REPLACE "/$" "" resolved "${resolved}")
  string(LENGTH "${root}/" n)
  string(SUBSTRING "${resolved}/" 0 ${n} head)
  if(NOT head STREQUAL "${root}/")
    file(RELATIVE_PATH where ${root} ${file})
    set(faults "${faults}  ${where}: \"${shown}\" is outside the source tree\n" PARENT_SCOPE)
  endif()
endfunction()

# The files that build or test: every CMake file, and what the tests, fuzz
# targets, benchmarks, scripts and CI run. Build trees inside the source
# folder (a folder holding CMakeCache.txt) are skipped.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${root} ${root}/* ${root}/.ci)
set(files "")
foreach(top IN LISTS tops)
  if(top STREQUAL ".git" OR NOT IS_DIRECTORY ${root}/${top})
    continue()
  endif()
  file(GLOB_RECURSE caches ${root}/${top}/CMakeCache.txt)
  if(caches)
    continue()
  endif()
  file(GLOB_RECURSE found ${root}/${top}/CMakeLists.txt ${root}/${top}/*.cmake ${root}/${top}/*.args)
  list(APPEND files ${found})
  if(top MATCHES "^(tests|fuzz|bench)$")
    file(GLOB_RECURSE found ${root}/${top}/*.cpp ${root}/${top}/*.h ${root}/${top}/*.sh)
    list(APPEND files ${found})
  elseif(top MATCHES "^(scripts|[.]ci)$")
    file(GLOB_RECURSE found ${root}/${top}/*)
    list(APPEND files ${found})
  endif()
endforeach()
if(EXISTS ${root}/CMakeLists.txt)
  list(APPEND files ${root}/CMakeLists.txt)
endif()
list(REMOVE_DUPLICATES files)

set(pathchars "[^] \t\"'();$<>,]*")
foreach(file IN LISTS files)
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} lines)
  foreach(line IN LISTS lines)
    # A path from the source folder or the file's own folder, as CMake,
    # a shell and the test sources start one.
    set(rest "${line}")
    while(rest MATCHES "(\\\${(PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR|ROOT|CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_LIST_DIR)}|\\\$\\{?ROOT\\}?|\\\$\\(dirname \"?\\\$\\{?(0|BASH_SOURCE\\[0\\])\\}?\"?\\))(${pathchars})(.*)$")
      set(anchor "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_4}")
      set(rest "${CMAKE_MATCH_5}")
      if(anchor MATCHES "CURRENT|dirname")
        check_path(${file} ${dir} "${path}" "${anchor}${path}")
      else()
        check_path(${file} ${root} "${path}" "${anchor}${path}")
      endif()
    endwhile()
    # The tests' own names for the source tree and its package, with the
    # texts joined to them on the line.
    if(line MATCHES "(QUIL_SOURCE_DIR|QUIL_PACKAGE_DIR)(.*)$")
      set(anchor "${CMAKE_MATCH_1}")
      string(REGEX MATCHALL "\"[^\"]*\"" texts "${CMAKE_MATCH_2}")
      set(path "")
      foreach(text IN LISTS texts)
        string(REGEX REPLACE "^\"|\"$" "" text "${text}")
        string(APPEND path "/${text}")
      endforeach()
      set(base ${root})
      if(anchor STREQUAL "QUIL_PACKAGE_DIR")
        set(base ${root}/package)
      endif()
      check_path(${file} ${base} "${path}" "${anchor}${path}")
    endif()
    # A relative path of a CMake file or of a scenario's arguments is
    # taken from the file's folder.
    if(file MATCHES "(CMakeLists[.]txt|[.]cmake|[.]args)$")
      string(REGEX MATCHALL "(^|[ \t\"(])[.][.](/${pathchars})?" words "${line}")
      foreach(word IN LISTS words)
        string(REGEX REPLACE "^[ \t\"(]" "" word "${word}")
        check_path(${file} ${dir} "${word}" "${word}")
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "paths outside the source tree:\n${faults}")
endif()
message(STATUS "no path outside the source tree")
