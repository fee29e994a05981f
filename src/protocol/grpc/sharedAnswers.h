// A call of a Server operation through the operator's answer sharing (answers/answers.h), as
// every face of the service makes it: calls with byte-identical requests to the same method
// get the same answer, computed once. Without sharing it is CallServer itself.
#pragma once

#include <ctime>
#include <string>

#include "absl/status/statusor.h"
#include "answers/answers.h"
#include "google/protobuf/message_lite.h"
#include "protocol/grpc/callServer.h"
#include "protocol/grpc/requestRanges.h"

namespace protocol::grpc {

// The message's bytes in the one form its content gives (deterministic serialization).
std::string CanonicalBytes(const google::protobuf::MessageLite& message);

// The key of a request to `method`: two requests share an answer exactly when their keys match.
std::string AnswerKey(std::string_view method, const google::protobuf::MessageLite& request);

template <class Req, class Resp>
absl::StatusOr<Resp> AnswerCall(const server::Server& server, answers::Answers* answers,
                                Method<Req, Resp> method, const char* name, ::grpc::ServerContext* ctx,
                                const Req& request) {
  if (answers == nullptr) return CallServer(server, method, name, ctx, request);
  const bool live = IsLiveRequest(name, request, static_cast<int64_t>(std::time(nullptr)));
  absl::StatusOr<std::string> answer =
      answers->Answer(name, AnswerKey(name, request), live, [&]() -> absl::StatusOr<std::string> {
        absl::StatusOr<Resp> computed = CallServer(server, method, name, ctx, request);
        if (!computed.ok()) return computed.status();
        return CanonicalBytes(*computed);
      });
  if (!answer.ok()) return answer.status();
  Resp response;
  if (!response.ParseFromString(*answer)) return absl::InternalError("a shared answer could not be read back");
  return response;
}

}  // namespace protocol::grpc
