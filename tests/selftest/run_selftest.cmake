# Runs the real binary with --selftest under one locale and compares its
# standard output with a golden file, its exit status with the expected one,
# and checks that its temporary folder is gone afterwards.
#   -DBINARY=... -DLOCALE=<LANG, or "unset"> -DEXPECTED=<file> -DSTATUS=<0|1> -DWORK=<dir>
#   [-DARGS=<extra arguments before --selftest, ;-separated>]
foreach(var BINARY LOCALE EXPECTED STATUS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp" "${WORK}/config")
if(LOCALE STREQUAL "unset")
  unset(ENV{LANG})
else()
  set(ENV{LANG} "${LOCALE}")
endif()
unset(ENV{LC_ALL})
unset(ENV{LC_NUMERIC})
unset(ENV{LC_MONETARY})
unset(ENV{LC_TIME})
set(ENV{TMPDIR} "${WORK}/tmp")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")

execute_process(COMMAND "${BINARY}" ${ARGS} --selftest
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${EXPECTED}" expected)

set(problems "")
if(NOT status STREQUAL STATUS)
  string(APPEND problems "exit status ${status}, expected ${STATUS}\n")
endif()
if(NOT out STREQUAL expected)
  string(APPEND problems "standard output differs:\n--- got\n${out}--- expected\n${expected}")
endif()
file(GLOB left "${WORK}/tmp/*")
if(left)
  string(APPEND problems "left behind: ${left}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}stderr: ${err}")
endif()
