# Runs wave headless once and checks what it leaves behind.
#   WAVE     the program          ARGS  its arguments, separated by |
#   EXPECT   ok or fail           ERR   first line of standard error ("" unchecked;
#                                       <PNG> stands for the image path)
#   KEYS     TK_KEYS              PNG   the image path (TK_PNG)
#   HAVE_PNG 1 when the toolkit writes images
if(ARGS STREQUAL "")
  set(argv "")
else()
  string(REPLACE "|" ";" argv "${ARGS}")
endif()

# Enough turns for every scripted key and a few frames after it.
string(LENGTH "${KEYS}" nkeys)
math(EXPR turns "${nkeys} + 12")

file(REMOVE "${PNG}")
get_filename_component(dir "${PNG}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(ENV{TK_HEADLESS} 1)
set(ENV{TK_FRAMES} ${turns})
set(ENV{TK_KEYS} "${KEYS}")
set(ENV{TK_PNG} "${PNG}")
execute_process(COMMAND "${WAVE}" ${argv}
                RESULT_VARIABLE rc
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 120)
message(STATUS "wave ${argv} (keys \"${KEYS}\"): exit ${rc}\nstdout: ${out}\nstderr: ${err}")

# wave writes nothing on standard output; its messages go to standard error.
if(NOT out STREQUAL "")
  message(FATAL_ERROR "standard output is \"${out}\", expected nothing")
endif()
string(REPLACE "<PNG>" "${PNG}" ERR "${ERR}")
string(FIND "${err}" "\n" eol)
if(eol GREATER_EQUAL 0)
  string(SUBSTRING "${err}" 0 ${eol} first)
else()
  set(first "${err}")
endif()
if(NOT ERR STREQUAL "" AND NOT first STREQUAL "${ERR}")
  message(FATAL_ERROR "standard error begins \"${first}\", expected \"${ERR}\"")
endif()

if(EXPECT STREQUAL "ok")
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "wave exited with ${rc}, expected 0")
  endif()
  if(HAVE_PNG)
    if(NOT EXISTS "${PNG}")
      message(FATAL_ERROR "no image written to ${PNG}")
    endif()
    # The signature, then IHDR with the window's size: 300 by 300.
    file(READ "${PNG}" head LIMIT 24 HEX)
    if(NOT head STREQUAL "89504e470d0a1a0a0000000d494844520000012c0000012c")
      message(FATAL_ERROR "${PNG} does not start as a 300 by 300 PNG: ${head}")
    endif()
  endif()
else()
  if(rc STREQUAL "0" OR rc STREQUAL "")
    message(FATAL_ERROR "wave exited with status 0, expected a failure")
  endif()
  if(NOT rc MATCHES "^[0-9]+$")
    message(FATAL_ERROR "wave did not exit normally: ${rc}")
  endif()
  if(EXISTS "${PNG}")
    message(FATAL_ERROR "a refused run wrote ${PNG}")
  endif()
endif()
