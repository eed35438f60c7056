# The check that no message id of a program has two texts. Each table of
# texts registers as the program starts (platform::FormTextsAtStart beside
# the table, in the library that holds it), so a test linked with every
# static library of a program, each whole, registers all of the program's
# tables, used or not, and a clash shows in platform::RefusedFormTexts.
#
# korvane_form_texts_test(<test> <program>): links the test executable <test>
# with every static library of this project that the target <program> links,
# directly or through other libraries, each whole, and names the program to
# the test's source in KORVANE_FORM_TEXTS_PROGRAM. The libraries are gathered
# once every folder is read, so the program and its libraries may be defined
# after the test.
function(korvane_form_texts_test test program)
  target_compile_definitions(${test} PRIVATE KORVANE_FORM_TEXTS_PROGRAM="${program}")
  # (A deferred call reads its arguments when it runs: the values go in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
    CALL _korvane_link_program_libraries_whole [[${test}]] [[${program}]])")
endfunction()

# The static libraries (not imported) that target links, directly or through
# other libraries, in the order they are found.
function(_korvane_program_static_libraries target out)
  set(pending ${target})
  set(seen ${target})
  set(libraries)
  while(pending)
    list(POP_FRONT pending current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${current} ${property})
      if(NOT items)
        continue()
      endif()
      foreach(item IN LISTS items)
        # A static library's private links show as $<LINK_ONLY:name>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT TARGET "${item}" OR "${item}" IN_LIST seen)
          continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(imported ${item} IMPORTED)
        get_target_property(type ${item} TYPE)
        if(NOT imported AND type STREQUAL "STATIC_LIBRARY")
          list(APPEND libraries ${item})
          list(APPEND pending ${item})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

function(_korvane_link_program_libraries_whole test program)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "korvane_form_texts_test(${test} ${program}): no target ${program}")
  endif()
  _korvane_program_static_libraries(${program} libraries)
  set(archives)
  foreach(library IN LISTS libraries)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  # Linked as usual as well: they are built first, and bring the libraries
  # outside this project that they need.
  target_link_libraries(${test} PRIVATE ${libraries})
  target_link_options(${test} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()
