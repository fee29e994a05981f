#include "protocol/http/httpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "absl/strings/str_cat.h"
#include "httplib.h"
#include "logging/logging.h"
#include "metrics/textFormat.h"
#include "protocol/http/dashboard/page.h"
#include "protocol/http/httpStatus.h"

namespace protocol::http {
namespace {

constexpr char kPlainText[] = "text/plain; charset=utf-8";

void Answer(httplib::Response& res, const HttpAnswer& answer) {
  res.status = answer.status;
  res.set_content(answer.body, answer.contentType.c_str());
}

// What the HTTP library answers by itself (an unknown path, a body over the limit, a request it
// cannot read) gets the gateway's JSON error body too.
HttpAnswer LibraryError(const httplib::Request& req, int status) {
  logging::Debug("Refused HTTP request", {{"verb", req.method}, {"path", req.path}, {"status", status}});
  switch (status) {
    case 404:
      return ErrorAnswer(404, ::grpc::StatusCode::NOT_FOUND, "Not Found");
    case 413:
      return ErrorAnswer(400, ::grpc::StatusCode::INVALID_ARGUMENT,
                         absl::StrCat("request body is larger than ", kMaxBodyBytes, " bytes"));
    case 400:
      return ErrorAnswer(400, ::grpc::StatusCode::INVALID_ARGUMENT, "malformed HTTP request");
    default:
      return ErrorAnswer(status, ::grpc::StatusCode::UNKNOWN, absl::StrCat("HTTP status ", status));
  }
}

// Like the gRPC listener: at every local address, IPv4 included, and never sharing a port that is
// in use (the library would set SO_REUSEPORT).
void SocketOptions(int sock) {
  int yes = 1;
  int no = 0;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  ::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));  // fails harmlessly on IPv4
}

}  // namespace

HttpServer::HttpServer() : http_(std::make_unique<httplib::Server>()) {}

absl::StatusOr<std::unique_ptr<HttpServer>> HttpServer::Start(int32_t port, Endpoints endpoints) {
  const std::string address = absl::StrCat("[::]:", port);
  if (port < 0 || port > 65535) return absl::InvalidArgumentError(absl::StrCat("listen tcp ", address, ": invalid port"));
  std::unique_ptr<HttpServer> server(new HttpServer());
  server->Route(std::move(endpoints));
  server->http_->set_payload_max_length(kMaxBodyBytes);
  server->http_->set_socket_options(SocketOptions);
  // Hosts without IPv6 still get every IPv4 address.
  if (!server->http_->bind_to_port("::", port) && !server->http_->bind_to_port("0.0.0.0", port)) {
    return absl::UnavailableError(
        absl::StrCat("listen tcp ", address, ": cannot listen on the port (in use or not allowed)"));
  }
  HttpServer* self = server.get();
  server->thread_ = std::thread([self] {
    self->http_->listen_after_bind();  // returns once stopped and every request is answered
    std::lock_guard lock(self->mu_);
    self->idle_ = true;
    self->ended_.notify_all();
  });
  // The library ignores a stop that comes before its loop runs; the loop is marked running at
  // once, so this wait is short.
  while (!server->http_->is_running() && !server->WaitUntilIdle(std::chrono::system_clock::now())) {
    std::this_thread::yield();
  }
  return server;
}

HttpServer::~HttpServer() {
  StopAccepting();
  if (thread_.joinable()) thread_.join();
}

void HttpServer::StopAccepting() {
  // The library must be stopped once only.
  if (!stopped_.exchange(true)) http_->stop();
}

bool HttpServer::WaitUntilIdle(std::chrono::system_clock::time_point deadline) {
  std::unique_lock lock(mu_);
  return ended_.wait_until(lock, deadline, [this] { return idle_; });
}

void HttpServer::Route(Endpoints endpoints) {
  httplib::Server& http = *http_;
  if (endpoints.metrics) {
    http.Get("/metrics", [registry = endpoints.metrics](const httplib::Request&, httplib::Response& res) {
      res.set_content(registry->Render(), metrics::kTextContentType);
    });
  }
  http.Get("/healthz", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", kPlainText); });
  if (endpoints.readiness) {
    http.Get("/readyz", [readiness = endpoints.readiness](const httplib::Request&, httplib::Response& res) {
      std::vector<health::DependencyState> states = readiness->Check();
      res.status = health::AllReady(states) ? 200 : 503;
      res.set_content(health::DescribeStates(states), kPlainText);
    });
  }
  // Before the gateway, whose handler takes every other path.
  if (endpoints.dashboard) {
    auto page = [](const httplib::Request& req, httplib::Response& res) {
      std::optional<dashboard::PageAnswer> file = dashboard::Find(req.path);
      if (!file) {
        Answer(res, LibraryError(req, 404));
        return;
      }
      for (const auto& [name, value] : dashboard::Headers()) res.set_header(std::string(name), std::string(value));
      res.set_content(file->body.data(), file->body.size(), std::string(file->contentType));
    };
    http.Get("/", page).Get("/dashboard/.*", page);
  }
  if (endpoints.gateway) {
    auto handler = [gateway = endpoints.gateway](const httplib::Request& req, httplib::Response& res) {
      Answer(res, gateway->Handle(req.method, req.path, req.body));
    };
    http.Get(".*", handler).Post(".*", handler).Put(".*", handler).Patch(".*", handler).Delete(".*", handler);
  }
  http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (res.body.empty()) Answer(res, LibraryError(req, res.status));
  });
  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr fault) {
    std::string what = "unexpected fault";
    try {
      if (fault) std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    logging::Error("Unexpected fault in HTTP request", {{"path", req.path}, {"error", what}});
    Answer(res, ErrorAnswer(500, ::grpc::StatusCode::UNKNOWN, what));
  });
}

}  // namespace protocol::http
