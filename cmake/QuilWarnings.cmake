# Warnings for this project's own targets only: third-party code and a
# parent project keep their own flags. With QUIL_WARNINGS_AS_ERRORS (on in
# scripts/test and CI) any warning stops the build; a user's own build with
# another compiler or build type is never stopped by one.
function(quil_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-trigraphs)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports a false overlap (-Wrestrict) inside the standard
    # library's string code at -O3.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QUIL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
  endif()
endfunction()
