# Runs the balance tool and compares its standard output with a file, byte
# for byte. Variables: TOOL, DATA, EXPECTED, and OPTIONS (a ;-list).
execute_process(COMMAND ${TOOL} --data ${DATA} ${OPTIONS}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\n${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got:\n${output}\n--- expected:\n${expected}")
endif()
