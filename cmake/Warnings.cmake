# Warnings apply to our own targets only: the generated protobuf code is compiled without them.
function(zarvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC's may-be-uninitialized analysis misfires on sanitizer-instrumented code (it flags
  # std::function inside the standard library's <regex>), so it is left to the plain build.
  if(ZARVEL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(ZARVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
