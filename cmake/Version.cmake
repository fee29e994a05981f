# The version text is fixed when the program is built: the project version, followed by
# `git describe` of the checkout when one is available. It is recomputed on every build, so a
# new commit changes the text without a fresh configure. The same text goes to version.txt for
# the tools outside the program (scripts/package names the Debian package after it).
set(ZARVEL_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/buildVersion.h)
set(ZARVEL_VERSION_TEXT ${CMAKE_BINARY_DIR}/generated/version.txt)
add_custom_target(zarvel_version_header
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DPROJECT_VERSION=${PROJECT_VERSION}
          -DOUTPUT=${ZARVEL_VERSION_HEADER}
          -DTEXT_OUTPUT=${ZARVEL_VERSION_TEXT}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteVersion.cmake
  BYPRODUCTS ${ZARVEL_VERSION_HEADER} ${ZARVEL_VERSION_TEXT}
  COMMENT "Writing build version")
add_library(zarvel_version INTERFACE)
target_include_directories(zarvel_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(zarvel_version zarvel_version_header)
