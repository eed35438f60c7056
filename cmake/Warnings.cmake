# Warnings on for our own targets. (-Wshadow=local is GCC's; clang, used for
# the fuzz build, has no such option.) With KORVANE_WERROR a warning stops
# the build: scripts/test turns it on, so that both builds stay clean.
option(KORVANE_WERROR "Treat a compiler warning in our own targets as an error" OFF)
function(korvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<BOOL:${KORVANE_WERROR}>:-Werror>)
endfunction()
