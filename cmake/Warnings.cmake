# Warnings on for our own targets. (-Wshadow=local is GCC's; clang, used for
# the fuzz build, has no such option.)
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
endfunction()
