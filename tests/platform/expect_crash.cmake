# cmake -DEMULATOR=... -DPROGRAM=... -P expect_crash.cmake
# Passes only when PROGRAM got as far as the end of main, its crash was ended
# by the test programs' own handler, and the exit status says failure. Wine's
# debugger alone gives a crash's status only most of the time, so the handler
# is checked for, not just the status.
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "main returned 0")
  message(FATAL_ERROR "the program did not reach the end of main (exit ${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "unhandled exception 0xc0000005 at [0-9a-fA-F]+: the test program ends with a failure")
  message(FATAL_ERROR "the crash did not go through tests/crash_exit.cpp (exit ${rc}):\n${out}${err}")
endif()
if(rc STREQUAL "0")
  message(FATAL_ERROR "a crash after main returned was reported as success:\n${out}${err}")
endif()
