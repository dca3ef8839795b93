# cmake -DEMULATOR=... -DPROGRAM=... -P expect_start_failure.cmake
# Passes only when a test program that Wine cannot start (its C library
# switched off) fails, and the emulator says that it did not start and what
# Wine said about it: a start that failed must not read as a test that failed
# in silence.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "WINEDLLOVERRIDES=msvcrt=d;mscoree,mshtml=;winemenubuilder.exe=d"
                        ${EMULATOR} "${PROGRAM}" --gtest_list_tests
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc STREQUAL "0")
  message(FATAL_ERROR "the program started without its C library:\n${out}${err}")
endif()
if(NOT err MATCHES "failed \\(exit status [0-9]+\\) before printing a line: it did not start")
  message(FATAL_ERROR "the failed start was not told (exit ${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "what Wine said:\n  [0-9a-f]+:err:module:[^\n]*msvcrt\\.dll")
  message(FATAL_ERROR "Wine's words on the missing library were not shown (exit ${rc}):\n${out}${err}")
endif()
