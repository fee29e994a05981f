# Runs as a script at build time; rewrites the header and the text file only when the text changes.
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
function(write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${path} "${content}")
  endif()
endfunction()
write_if_changed(${OUTPUT} "${content}")
write_if_changed(${TEXT_OUTPUT} "${version}\n")
