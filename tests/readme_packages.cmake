# The packages the README says each of its two commands installs are the
# ones tools/install-deps.sh installs, set by set, and each command (through
# .ci/run too, for the test command) really calls the script with its set.
#   SOURCE_DIR

# The words the first group of `regex` takes out of `file`.
function(package_list file regex missing var)
  file(READ "${file}" text)
  string(REGEX MATCH "${regex}" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "${missing}")
  endif()
  separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(SORT words)
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

function(must_contain file what)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file}: no \"${what}\"")
  endif()
endfunction()

set(readme "${SOURCE_DIR}/README.md")
set(script "${SOURCE_DIR}/tools/install-deps.sh")
package_list("${readme}" "It first installs those of `([^`]*)` that are missing"
             "README.md: no demo package list (\"It first installs those of `...` that are missing\")" readme_demo)
package_list("${readme}" "It first installs those of the demo's packages and `([^`]*)` that are missing"
             "README.md: no test package list (\"... of the demo's packages and `...` that are missing\")"
             readme_test)
package_list("${script}" "\ndemo_packages=\"([^\"]*)\"" "tools/install-deps.sh: no demo_packages=\"...\"" script_demo)
package_list("${script}" "\ntest_packages=\"([^\"]*)\"" "tools/install-deps.sh: no test_packages=\"...\"" script_test)

if(NOT readme_demo STREQUAL script_demo)
  message(FATAL_ERROR "README.md: the main command installs ${readme_demo}\n"
                      "tools/install-deps.sh demo installs ${script_demo}")
endif()
if(NOT readme_test STREQUAL script_test)
  message(FATAL_ERROR "README.md: the test command adds ${readme_test}\n"
                      "tools/install-deps.sh test adds ${script_test}")
endif()

# The main command begins with the demo set; the test command is
# tools/test-all.sh, which begins with the test set; .ci/run runs the
# README's test command and keeps no list of its own.
file(READ "${readme}" text)
string(REGEX MATCH "<!-- main-command -->\n```sh\n([^\n]*)\n```" found "${text}")
set(main_command "${CMAKE_MATCH_1}")
if(NOT main_command MATCHES "^\\./tools/install-deps\\.sh demo && ")
  message(FATAL_ERROR "README.md: the main command does not start with ./tools/install-deps.sh demo")
endif()
# A build folder the test command configured keeps tests and benchmarks on
# in its cache; the main command turns them off, so that it builds only the
# libraries, the toolkit and the demo whatever build/ holds.
if(NOT main_command MATCHES "cmake -S \\. -B build [^&]*-DKELPAN_TESTS=OFF -DKELPAN_BENCH=OFF")
  message(FATAL_ERROR "README.md: the main command does not configure with -DKELPAN_TESTS=OFF -DKELPAN_BENCH=OFF")
endif()
string(REGEX MATCH "<!-- test-command -->\n```sh\n([^\n]*)\n```" found "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL "./tools/test-all.sh")
  message(FATAL_ERROR "README.md: the test command is not ./tools/test-all.sh")
endif()
must_contain(tools/test-all.sh "\n./tools/install-deps.sh test\n")
must_contain(.ci/run "<!-- test-command -->")
file(READ "${SOURCE_DIR}/.ci/run" ci)
if(ci MATCHES "apt-get|dpkg")
  message(FATAL_ERROR ".ci/run installs packages itself: that is tools/install-deps.sh's to do")
endif()
message(STATUS "demo: ${script_demo}; test adds: ${script_test}")
