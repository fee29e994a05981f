#include "protocol/grpc/sharedAnswers.h"

#include "google/protobuf/io/coded_stream.h"
#include "google/protobuf/io/zero_copy_stream_impl_lite.h"

namespace protocol::grpc {

std::string CanonicalBytes(const google::protobuf::MessageLite& message) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream out(&stream);
    out.SetSerializationDeterministic(true);
    message.SerializeToCodedStream(&out);
  }
  return bytes;
}

std::string AnswerKey(std::string_view method, const google::protobuf::MessageLite& request) {
  // No method name holds a NUL, so the name ends where the NUL stands.
  std::string key(method);
  key.push_back('\0');
  key += CanonicalBytes(request);
  return key;
}

}  // namespace protocol::grpc
