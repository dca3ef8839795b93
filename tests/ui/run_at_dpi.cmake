# Runs one test program under Wine with the system's DPI set to ${DPI} for
# that run alone: Wine reads HKCU\Control Panel\Desktop\LogPixels when a
# process starts. The value the prefix had is put back even when the program
# fails, and wine-env.sh sets 96 at every start should a run be killed.
#
#   cmake -DWINE=wine -DDPI=144 -DPROGRAM=dpi_test.exe -P run_at_dpi.cmake
set(key "HKCU\\Control Panel\\Desktop")
execute_process(COMMAND ${WINE} reg query ${key} /v LogPixels OUTPUT_VARIABLE before ERROR_QUIET)
execute_process(COMMAND ${WINE} reg add ${key} /v LogPixels /t REG_DWORD /d ${DPI} /f OUTPUT_QUIET ERROR_QUIET
                RESULT_VARIABLE added)
if(NOT added EQUAL 0)
  message(FATAL_ERROR "could not set LogPixels to ${DPI}")
endif()
execute_process(COMMAND ${WINE} ${PROGRAM} RESULT_VARIABLE result)
if(before MATCHES "LogPixels[ \t]+REG_DWORD[ \t]+0x([0-9a-fA-F]+)")
  math(EXPR old "0x${CMAKE_MATCH_1}")
  execute_process(COMMAND ${WINE} reg add ${key} /v LogPixels /t REG_DWORD /d ${old} /f OUTPUT_QUIET ERROR_QUIET)
else()
  execute_process(COMMAND ${WINE} reg delete ${key} /v LogPixels /f OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} at ${DPI} DPI: ${result}")
endif()
