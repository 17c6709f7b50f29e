# SPDX-License-Identifier: MIT
# Runs gdb in batch mode on PROGRAM with COMMANDS and compares the values
# it prints ($1 = ...) with EXPECTED. With SOURCE, the printers are sourced
# by hand; with SAFE_PATH, gdb is let load them itself from there.
set(options -batch -nx)
if(SOURCE)
  list(APPEND options -ex "source ${SOURCE}")
endif()
if(SAFE_PATH)
  list(APPEND options -iex "add-auto-load-safe-path ${SAFE_PATH}")
endif()
execute_process(
  COMMAND ${GDB} ${options} -x ${COMMANDS} ${PROGRAM}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
  TIMEOUT 60)
string(REPLACE "\n" ";" lines "${out}")
list(FILTER lines INCLUDE REGEX "^\\$[0-9]+ = ")
string(REPLACE ";" "\n" printed "${lines}")
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT "${printed}\n" STREQUAL "${expected}")
  message(FATAL_ERROR "gdb exited with ${status} and printed\n${printed}\n"
    "where\n${expected}was expected; its output:\n${out}\n${err}")
endif()
