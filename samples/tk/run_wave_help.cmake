# wave FLAG (-h or --help): the usage list on standard output, nothing on
# standard error, status 0, and no window (so no image).
#   WAVE  the program   FLAG  -h or --help
set(ENV{TK_HEADLESS} 1)
execute_process(COMMAND "${WAVE}" ${FLAG} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "wave ${FLAG} exited with ${rc}, expected 0\n${err}")
endif()
if(NOT out MATCHES "^Usage: wave \\[options\\]\n" OR NOT out MATCHES "-grid X Y" OR NOT out MATCHES "-h, --help")
  message(FATAL_ERROR "wave ${FLAG}: no usage list on standard output: \"${out}\"")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "wave ${FLAG}: standard error is \"${err}\", expected nothing")
endif()
