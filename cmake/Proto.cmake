# C++ for the wire schema and for the two google.api schemas it imports, generated at build time.
set(GOOGLEAPIS_PROTO_DIR /usr/share/gocode/src/github.com/gogo/googleapis
    CACHE PATH "Folder holding google/api/annotations.proto and google/api/http.proto")
if(NOT EXISTS ${GOOGLEAPIS_PROTO_DIR}/google/api/annotations.proto)
  message(FATAL_ERROR "google/api/annotations.proto not found under ${GOOGLEAPIS_PROTO_DIR}; "
                      "install golang-github-gogo-googleapis-dev (scripts/install-deps)")
endif()
find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)

set(PROTO_GEN_DIR ${CMAKE_BINARY_DIR}/generated/proto)
file(MAKE_DIRECTORY ${PROTO_GEN_DIR})

set(api_sources
  ${PROTO_GEN_DIR}/google/api/annotations.pb.cc
  ${PROTO_GEN_DIR}/google/api/http.pb.cc)
add_custom_command(
  OUTPUT ${api_sources}
         ${PROTO_GEN_DIR}/google/api/annotations.pb.h
         ${PROTO_GEN_DIR}/google/api/http.pb.h
  COMMAND protobuf::protoc
          -I ${GOOGLEAPIS_PROTO_DIR} -I ${Protobuf_INCLUDE_DIRS}
          --cpp_out=${PROTO_GEN_DIR}
          google/api/annotations.proto google/api/http.proto
  DEPENDS ${GOOGLEAPIS_PROTO_DIR}/google/api/annotations.proto
          ${GOOGLEAPIS_PROTO_DIR}/google/api/http.proto
  COMMENT "Generating C++ for google/api")

# The schema is compiled from its own folder, so it registers under the file name
# "statistic.proto".
set(schema ${CMAKE_SOURCE_DIR}/proto/statistic.proto)
set(schema_sources
  ${PROTO_GEN_DIR}/statistic.pb.cc
  ${PROTO_GEN_DIR}/statistic.grpc.pb.cc)
add_custom_command(
  OUTPUT ${schema_sources}
         ${PROTO_GEN_DIR}/statistic.pb.h
         ${PROTO_GEN_DIR}/statistic.grpc.pb.h
  COMMAND protobuf::protoc
          -I ${CMAKE_SOURCE_DIR}/proto -I ${GOOGLEAPIS_PROTO_DIR} -I ${Protobuf_INCLUDE_DIRS}
          --cpp_out=${PROTO_GEN_DIR}
          --grpc_out=${PROTO_GEN_DIR}
          --plugin=protoc-gen-grpc=${GRPC_CPP_PLUGIN}
          statistic.proto
  DEPENDS ${schema}
  COMMENT "Generating C++ for statistic.proto")

add_library(zarvel_proto STATIC ${api_sources} ${schema_sources})
target_include_directories(zarvel_proto SYSTEM PUBLIC ${PROTO_GEN_DIR})
target_link_libraries(zarvel_proto PUBLIC protobuf::libprotobuf gRPC::grpc++)
