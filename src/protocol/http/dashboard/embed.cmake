# Writes a C++ source that holds every file of the dashboard page as bytes, with its path under
# /dashboard/ and its media type, so that the daemon serves the page from its own binary.
# Run as: cmake -DWEB_DIR=<folder> -DOUTPUT=<file.cpp> -DFILES=<a|b|...> -P embed.cmake
# A file whose extension has no media type here stops the build rather than being served as
# something the browser would have to guess.
cmake_minimum_required(VERSION 3.25)

set(media_html "text/html; charset=utf-8")
set(media_css "text/css; charset=utf-8")
set(media_js "text/javascript; charset=utf-8")
set(media_svg "image/svg+xml")

string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  get_filename_component(extension "${name}" LAST_EXT)
  string(SUBSTRING "${extension}" 1 -1 extension)
  if(NOT DEFINED media_${extension})
    message(FATAL_ERROR "dashboard file ${name}: no media type for .${extension}")
  endif()
  file(READ "${WEB_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char kFile${index}[] = {${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${name}\", \"${media_${extension}}\", std::string_view(kFile${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from src/protocol/http/dashboard/web by embed.cmake; do not edit.
#include \"protocol/http/dashboard/assets.h\"

namespace protocol::http::dashboard {
namespace {

${arrays}
}  // namespace

std::span<const Asset> Assets() {
  static const Asset kAssets[] = {
${entries}  };
  return kAssets;
}

}  // namespace protocol::http::dashboard
")
# Rewritten only when it changes, so that a rebuild does not recompile it for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${content}")
  file(WRITE "${OUTPUT}" "${content}")
endif()
