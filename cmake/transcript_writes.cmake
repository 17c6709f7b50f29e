# SPDX-License-Identifier: MIT
# circular_list_transcript_writes: list_driver's transcript, as written in
# tests/transcript.txt, in the pieces the program writes it in, for the
# programs measured against it and for the driver's test. The header it
# puts on the include path, transcript_writes.h, is C and C++ alike: its
# TRANSCRIPT_WRITES(WRITE) is WRITE("...") for each piece in turn, the piece
# without the line feed that ends it, so that a program may end it as
# list_driver does (std::endl) or write it whole ("..." "\n").
#
# A piece ends after each line that holds a check (a label, a colon and a
# blank): the program flushes there and nowhere else. The header is made
# again whenever tests/transcript.txt changes.
include_guard(GLOBAL)

block()
  set(source ${PROJECT_SOURCE_DIR}/tests/transcript.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  # Each line goes into a C string as it is: none may hold what a string
  # or a CMake list would read otherwise.
  if(text MATCHES "[;\"\\\\]" OR NOT text MATCHES "\n$")
    message(FATAL_ERROR "${source}: a line holds ; \" or \\, or the last "
      "has no line feed")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  list(POP_BACK lines)  # what follows the last line feed: nothing
  set(pieces "")
  set(piece "")
  foreach(line IN LISTS lines)
    string(APPEND piece "${line}")
    if(line MATCHES ": ")
      string(APPEND pieces "  WRITE(\"${piece}\") \\\n")
      set(piece "")
    else()
      string(APPEND piece "\\n")
    endif()
  endforeach()
  if(NOT piece STREQUAL "")
    message(FATAL_ERROR "${source}: the last line holds no check")
  endif()
  set(dir ${PROJECT_BINARY_DIR}/transcript_writes)
  file(CONFIGURE OUTPUT ${dir}/transcript_writes.h CONTENT
"/* Made by cmake/transcript_writes.cmake from tests/transcript.txt. */
#ifndef CIRCULAR_LIST_TRANSCRIPT_WRITES_H_
#define CIRCULAR_LIST_TRANSCRIPT_WRITES_H_
#define TRANSCRIPT_WRITES(WRITE) \\
@pieces@
#endif
" @ONLY)
  add_library(circular_list_transcript_writes INTERFACE)
  target_include_directories(circular_list_transcript_writes INTERFACE ${dir})
endblock()
