# The README's list of the packages a fresh machine needs and the list that
# .ci/run installs are one list: neither may name a package the other lacks.
#   SOURCE_DIR

# The words the first group of `regex` takes out of `file`.
function(package_list file regex missing var)
  file(READ "${file}" text)
  string(REGEX MATCH "${regex}" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "${missing}")
  endif()
  separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

package_list("${SOURCE_DIR}/README.md" "A fresh Debian machine needs[ \n]+`([^`]*)`"
             "README.md: no package list after \"A fresh Debian machine needs\"" readme_list)
package_list("${SOURCE_DIR}/.ci/run" "for pkg in ([^;\n]*);" ".ci/run: no \"for pkg in ...;\" list" ci_list)

list(SORT readme_list)
list(SORT ci_list)
if(NOT readme_list STREQUAL ci_list)
  message(FATAL_ERROR "README.md lists ${readme_list}\n.ci/run installs ${ci_list}")
endif()
message(STATUS "packages: ${ci_list}")
