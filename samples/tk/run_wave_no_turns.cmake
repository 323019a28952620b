# TK_FRAMES=0: the toolkit refuses a headless run of no turns (there would
# be no frame to write), says so on standard error, and wave fails without
# an image.
#   WAVE  the program   PNG  where an image would go
file(REMOVE "${PNG}")
set(ENV{TK_HEADLESS} 1)
set(ENV{TK_FRAMES} 0)
set(ENV{TK_PNG} "${PNG}")
execute_process(COMMAND "${WAVE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc STREQUAL "0" OR NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "wave with TK_FRAMES=0 exited with ${rc}, expected a failure")
endif()
if(EXISTS "${PNG}")
  message(FATAL_ERROR "wave with TK_FRAMES=0 wrote ${PNG}")
endif()
if(NOT err MATCHES "TK_FRAMES=0")
  message(FATAL_ERROR "wave with TK_FRAMES=0 did not say why: \"${err}\"")
endif()
