# The README's list of the packages a fresh machine needs and the list that
# .ci/run installs are one list: neither may name a package the other lacks.
#   SOURCE_DIR
file(READ "${SOURCE_DIR}/README.md" readme)
string(REGEX MATCH "A fresh Debian machine needs[ \n]+`([^`]*)`" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "README.md: no package list after \"A fresh Debian machine needs\"")
endif()
separate_arguments(readme_list UNIX_COMMAND "${CMAKE_MATCH_1}")

file(READ "${SOURCE_DIR}/.ci/run" ci)
string(REGEX MATCH "for pkg in ([^;\n]*);" found "${ci}")
if(NOT found)
  message(FATAL_ERROR ".ci/run: no \"for pkg in ...;\" list")
endif()
separate_arguments(ci_list UNIX_COMMAND "${CMAKE_MATCH_1}")

list(SORT readme_list)
list(SORT ci_list)
if(NOT readme_list STREQUAL ci_list)
  message(FATAL_ERROR "README.md lists ${readme_list}\n.ci/run installs ${ci_list}")
endif()
message(STATUS "packages: ${ci_list}")
