# Fuzz builds (scripts/fuzz): clang with libFuzzer instrumentation,
# AddressSanitizer and UndefinedBehaviorSanitizer on all code.
option(KORVANE_FUZZ "Build the fuzz targets (clang only)" OFF)
if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
