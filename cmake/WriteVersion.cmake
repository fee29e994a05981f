# Runs as a script at build time; rewrites the header only when the text changes.
set(version "${PROJECT_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE describe
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result
    ERROR_QUIET)
  if(result EQUAL 0 AND NOT describe STREQUAL "")
    set(version "${version}-${describe}")
  endif()
endif()
set(content "// Generated at build time. Do not edit.\n#pragma once\n\nnamespace zarvel {\ninline constexpr char kBuildVersion[] = \"${version}\";\n}  // namespace zarvel\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
