# The path check itself: a small tree with one path out of it of each kind
# must fail it with each named, and the same tree without them must pass.
#   cmake -DCHECK=<check_paths.cmake> -DWORK=<scratch folder> -P check_paths_test.cmake
file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)
# Written in pieces so that this file names no such path itself.
set(up "..")
set(src "\${PROJECT_SOURCE_DIR}")
set(here "\${CMAKE_CURRENT_SOURCE_DIR}")
function(put path text)
  file(WRITE ${tree}/${path} "${text}\n")
endfunction()
put(CMakeLists.txt "add_subdirectory(tests)\nset(PACKAGE ${src}/package)")
put(library/CMakeLists.txt "add_library(code STATIC ${up}/core/text.cpp)")
put(tests/CMakeLists.txt "add_test(NAME t COMMAND x ${here}/${up}/package)")
put(tests/one_test.cpp "const auto dir = fs::path(QUIL_SOURCE_DIR) / \"tests\" / \"data\";")
put(tests/scenarios/tour.args "${up}/${up}/examples/tour.scn")
put(scripts/run "ROOT=\"$(cd \"$(dirname \"$0\")/${up}\" && pwd)\"\ncd \"$ROOT/package\"")
# A build tree inside the source folder is not looked at.
put(build/mine/CMakeCache.txt "")
put(build/mine/outside.cmake "include(${up}/${up}/${up}/elsewhere.cmake)")

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

run_check(TRUE ${tree})

put(CMakeLists.txt "add_subdirectory(tests)\nset(FACTS ${src}/${up}/shared/reference)")
put(library/CMakeLists.txt "add_library(code STATIC ${up}/${up}/other/text.cpp)")
put(tests/CMakeLists.txt "add_test(NAME t COMMAND x ${here}/${up}/${up}/facts)")
put(tests/one_test.cpp "const auto dir = fs::path(QUIL_SOURCE_DIR) / \"${up}\" / \"shared\";")
put(tests/scenarios/tour.args "${up}/${up}/${up}/tour.scn")
put(scripts/run "cd \"$ROOT/${up}/shared\"")
run_check(FALSE ${tree})
set(out " is outside the source tree")
expect_reported("${report}"
    "CMakeLists.txt: \"${src}/${up}/shared/reference\"${out}"
    "library/CMakeLists.txt: \"${up}/${up}/other/text.cpp\"${out}"
    "tests/CMakeLists.txt: \"${here}/${up}/${up}/facts\"${out}"
    "tests/one_test.cpp: \"QUIL_SOURCE_DIR/${up}/shared\"${out}"
    "tests/scenarios/tour.args: \"${up}/${up}/${up}/tour.scn\"${out}"
    "scripts/run: \"$ROOT/${up}/shared\"${out}")
expect_not_reported("${report}" "build/" "looked into a build tree")
file(REMOVE_RECURSE ${WORK})
