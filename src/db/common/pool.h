// A thread-safe pool of database connections, shared by the ClickHouse and MySQL clients.
//
// Open connections are unbounded; at most `max_idle` idle ones are kept for reuse (the rest are
// closed on release). A connection that reports itself broken is destroyed on release, never
// kept. A checkout never waits for another call: when no idle connection is usable, a new one
// is opened. The pool keeps count of the connections it has open, idle and in use alike.
//
// Run is the one policy both clients follow after a fault: a call whose pooled connection turns
// out to have been lost before the server answered anything (the server restarted while it sat
// idle, say) is logged and repeated once on a new connection. Every query this service sends is
// a read, so repeating one is safe.
//
// Conn requirements:
//   bool Broken() const;            // true after any fault that leaves the connection unusable
//   bool LostBeforeAnswer() const;  // true when the last call failed because the connection
//                                   // was gone before the server answered any of it
//
// Pool is thread-safe. A Handle belongs to one thread at a time and must not outlive its Pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "absl/base/thread_annotations.h"
#include "absl/status/statusor.h"
#include "absl/strings/str_cat.h"
#include "db/common/statusOf.h"
#include "logging/logging.h"

namespace db {

template <class Conn>
class Pool : public std::enable_shared_from_this<Pool<Conn>> {
 public:
  // Opens one new connection.
  using Factory = std::function<absl::StatusOr<std::unique_ptr<Conn>>()>;
  // Decides whether an idle connection may be handed out (for example: its socket shows no
  // unexpected bytes or end of stream). May be empty: every idle connection is usable.
  using IdleCheck = std::function<bool(Conn&)>;

  struct Options {
    size_t max_idle = 2;
    IdleCheck idle_check;
    // Names the database in the pool's log records ("MySQL", "ClickHouse").
    std::string database;
  };

  // Returns the connection to its pool when it goes away, unless it is broken or discarded.
  class Handle {
   public:
    Handle(Handle&& other) noexcept
        : pool_(std::move(other.pool_)), conn_(std::move(other.conn_)), reused_(other.reused_) {}
    Handle& operator=(Handle&& other) noexcept {
      Release();
      pool_ = std::move(other.pool_);
      conn_ = std::move(other.conn_);
      reused_ = other.reused_;
      return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Release(); }

    Conn* operator->() const { return conn_.get(); }
    Conn& operator*() const { return *conn_; }
    Conn* get() const { return conn_.get(); }
    // True when the connection came from the idle list rather than being opened for this call:
    // only such a connection can turn out to have died while it waited.
    bool reused() const { return reused_; }
    // Closes the connection instead of returning it.
    void Discard() {
      if (conn_) pool_->Close(std::move(conn_));
    }

   private:
    friend class Pool;
    Handle(std::shared_ptr<Pool> pool, std::unique_ptr<Conn> conn, bool reused)
        : pool_(std::move(pool)), conn_(std::move(conn)), reused_(reused) {}
    void Release() {
      if (pool_ && conn_) pool_->Return(std::move(conn_));
      pool_.reset();
    }

    std::shared_ptr<Pool> pool_;
    std::unique_ptr<Conn> conn_;
    bool reused_ = false;
  };

  // Pools are always shared: handles keep their pool alive.
  static std::shared_ptr<Pool> Create(Factory factory, Options options) {
    return std::shared_ptr<Pool>(new Pool(std::move(factory), std::move(options)));
  }

  // An idle connection that passes the idle check, else a new one.
  absl::StatusOr<Handle> Acquire() {
    while (true) {
      std::unique_ptr<Conn> conn;
      {
        std::lock_guard lock(mu_);
        if (idle_.empty()) break;
        conn = std::move(idle_.back());  // the most recently used is the most likely alive
        idle_.pop_back();
      }
      if (!conn->Broken() && (!options_.idle_check || options_.idle_check(*conn))) {
        return Handle(this->shared_from_this(), std::move(conn), true);
      }
      Close(std::move(conn));
    }
    return AcquireFresh();
  }

  // Always a newly opened connection.
  absl::StatusOr<Handle> AcquireFresh() {
    absl::StatusOr<std::unique_ptr<Conn>> conn = factory_();
    if (!conn.ok()) return conn.status();
    open_.fetch_add(1);
    return Handle(this->shared_from_this(), std::move(*conn), false);
  }

  // `call(Conn&)` on a connection from Acquire, returning a Status or a StatusOr. When it fails
  // on a connection that sat idle and was lost before the server answered, the connection is
  // closed, the fault logged, and `call` runs once more on a fresh one. A connection opened for
  // this call failing the same way means the server is really unreachable: no repeat.
  template <class Call>
  auto Run(const Call& call) -> decltype(call(std::declval<Conn&>())) {
    absl::StatusOr<Handle> handle = Acquire();
    if (!handle.ok()) return handle.status();
    auto result = call(**handle);
    if (StatusOf(result).ok() || !handle->reused() || !(*handle)->LostBeforeAnswer()) return result;
    logging::Warning(absl::StrCat(options_.database, " connection was dropped while idle; repeating on a new one"),
                     {{"err", StatusOf(result)}});
    handle->Discard();
    absl::StatusOr<Handle> fresh = AcquireFresh();
    if (!fresh.ok()) return fresh.status();
    return call(**fresh);
  }

  size_t IdleCount() const {
    std::lock_guard lock(mu_);
    return idle_.size();
  }

  // Connections this pool has opened and not yet closed, idle or in use.
  size_t OpenCount() const { return open_.load(); }

 private:
  Pool(Factory factory, Options options)
      : factory_(std::move(factory)), options_(std::move(options)) {}

  void Return(std::unique_ptr<Conn> conn) {
    if (!conn->Broken()) {
      std::lock_guard lock(mu_);
      if (idle_.size() < options_.max_idle) {
        idle_.push_back(std::move(conn));
        return;
      }
    }
    Close(std::move(conn));
  }

  void Close(std::unique_ptr<Conn> conn) {
    conn.reset();
    open_.fetch_sub(1);
  }

  const Factory factory_;
  const Options options_;
  mutable std::mutex mu_;
  std::deque<std::unique_ptr<Conn>> idle_ ABSL_GUARDED_BY(mu_);
  std::atomic<size_t> open_{0};
};

}  // namespace db
