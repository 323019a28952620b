# Installs the build into a fresh prefix, then builds and runs an outside
# program there with pkg-config alone, and runs the installed wave.
# A toolkit program is built the same way, from the kelpan-tk module.
# The README's sample, installed with the documentation, builds the same way.
#   BUILD_DIR PREFIX CC PKG_CONFIG EXTRA_FLAGS PROBE TK_PROBE LIBDIR BINDIR INCLUDEDIR DOCDIR HAVE_PNG
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

foreach(f ${INCLUDEDIR}/GL/gl.h ${INCLUDEDIR}/GL/glu.h ${INCLUDEDIR}/GL/ogl.h ${INCLUDEDIR}/GL/tk.h
          ${LIBDIR}/libOPENGL.so ${LIBDIR}/libkelpan.so ${LIBDIR}/libraster.so ${LIBDIR}/libLIBTK.so
          ${LIBDIR}/pkgconfig/kelpan.pc ${LIBDIR}/pkgconfig/kelpan-tk.pc ${BINDIR}/wave
          ${DOCDIR}/samples/hello.c)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The flags pkg-config gives for a module.
function(pkg_flags module var)
  execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs ${module}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "pkg-config ${module} failed (${rc}): ${err}")
  endif()
  message(STATUS "pkg-config --cflags --libs ${module}: ${flags}")
  set(${var} "${flags}" PARENT_SCOPE)
endfunction()

# Builds an outside program from one source with those flags.
function(build_program what source flags exe)
  separate_arguments(flag_list UNIX_COMMAND "${flags}")
  execute_process(COMMAND "${CC}" ${extra_list} "${source}" ${flag_list} -o "${exe}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "building ${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

# Runs a built program, which must succeed; what it says goes to the log.
function(run_program label what exe)
  execute_process(COMMAND "${exe}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${label}: ${out}${err}")
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
endfunction()

set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_LIBDIR})
pkg_flags(kelpan flags)
if(NOT flags MATCHES "-I${PREFIX}/${INCLUDEDIR}" OR NOT flags MATCHES "-lOPENGL")
  message(FATAL_ERROR "kelpan.pc does not point into ${PREFIX}: ${flags}")
endif()

separate_arguments(extra_list UNIX_COMMAND "${EXTRA_FLAGS}")
set(exe "${PREFIX}/probe")
build_program("the probe" "${PROBE}" "${flags}" "${exe}")
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
run_program(probe "the probe" "${exe}")
set(hello "${PREFIX}/hello")
build_program("the installed hello.c" "${PREFIX}/${DOCDIR}/samples/hello.c" "${flags}" "${hello}")
run_program(hello "the installed hello.c" "${hello}")

# A toolkit program links from its own module, which brings libOPENGL along.
unset(ENV{LD_LIBRARY_PATH})
pkg_flags(kelpan-tk tkflags)
if(NOT tkflags MATCHES "-lLIBTK" OR NOT tkflags MATCHES "-lOPENGL" OR NOT tkflags MATCHES "-I${PREFIX}/${INCLUDEDIR}")
  message(FATAL_ERROR "kelpan-tk.pc does not give the toolkit and libOPENGL: ${tkflags}")
endif()
set(tkexe "${PREFIX}/tk_probe")
build_program("the toolkit probe" "${TK_PROBE}" "${tkflags}" "${tkexe}")
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
set(ENV{TK_HEADLESS} 1)
set(ENV{TK_PNG} "${PREFIX}/tk_probe.png")
run_program("toolkit probe" "the toolkit probe" "${tkexe}")

# The installed wave finds its libraries by its own run path.
unset(ENV{LD_LIBRARY_PATH})
set(ENV{TK_HEADLESS} 1)
set(ENV{TK_FRAMES} 3)
set(ENV{TK_PNG} "${PREFIX}/wave.png")
execute_process(COMMAND "${PREFIX}/${BINDIR}/wave" -frames 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the installed wave failed (${rc}):\n${out}\n${err}")
endif()
if(HAVE_PNG AND NOT EXISTS "${PREFIX}/wave.png")
  message(FATAL_ERROR "the installed wave wrote no image")
endif()
