# tillora_test(<name> COMMAND <target> [<argument>...] [SUITES]
#              LABELS <label>... TIMEOUT <seconds> [ENVIRONMENT <VAR=value>...])
#
# One ctest entry running <target>, or with SUITES one entry per GoogleTest
# suite of it (<name>.<Suite>), found when ctest starts, so that the suites
# of a long binary run side by side yet each starts its process once.
# Every entry is labelled: "core" (no window, nothing above the core and the
# desktop layers), "gui" (Qt Quick offscreen or on an X server), "zones"
# (a pass with the process in another time zone). The targets of the core
# entries are what the tillora_core_tests target builds. Each TIMEOUT fits
# the entry on an ordinary build and is multiplied by TILLORA_TEST_TIME_SCALE
# (the sanitizer build runs several times slower).
set(TILLORA_TEST_TIME_SCALE 1 CACHE STRING "Multiplies the timeout of every test entry")

function(tillora_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SUITES" "TIMEOUT" "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_COMMAND OR NOT arg_LABELS OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "tillora_test(${name}): COMMAND, LABELS and TIMEOUT are required")
  endif()
  # The tests' own code gains nothing from full optimisation and full debug
  # information, which cost half the time its compiling takes; the code
  # under test keeps them. Line tables still name every frame of a crash.
  foreach(word IN LISTS arg_COMMAND)
    if(TARGET ${word})
      set(built ${word})
    elseif(word MATCHES "^\\$<TARGET_FILE:([^>]+)>$")
      set(built ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    get_target_property(done ${built} TILLORA_TEST_FLAGS)
    if(NOT done)
      target_compile_options(${built} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
      set_target_properties(${built} PROPERTIES TILLORA_TEST_FLAGS ON)
    endif()
  endforeach()
  if("core" IN_LIST arg_LABELS)
    foreach(word IN LISTS arg_COMMAND)
      if(TARGET ${word})
        add_dependencies(tillora_core_tests ${word})
      elseif(word MATCHES "^\\$<TARGET_FILE:([^>]+)>$")
        add_dependencies(tillora_core_tests ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * ${TILLORA_TEST_TIME_SCALE}")
  list(POP_FRONT arg_COMMAND target)
  if(TARGET ${target})
    set(executable $<TARGET_FILE:${target}>)
  else()
    set(executable ${target})
  endif()

  if(NOT arg_SUITES)
    add_test(NAME ${name} COMMAND ${executable} ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT}
      ENVIRONMENT "${arg_ENVIRONMENT}")
    return()
  endif()

  # ctest reads this file when it starts and asks the binary for its suites.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"set(name [==[${name}]==])
set(executable [==[${executable}]==])
set(arguments [==[${arg_COMMAND}]==])
set(labels [==[${arg_LABELS}]==])
set(timeout [==[${arg_TIMEOUT}]==])
set(environment [==[${arg_ENVIRONMENT}]==])
set(cmake [==[${CMAKE_COMMAND}]==])
include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/AddSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
