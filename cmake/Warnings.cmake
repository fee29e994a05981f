# Warnings apply to our own targets only: the generated protobuf code is compiled without them.
function(zarvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZARVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
