// Early-return helpers for absl::Status and absl::StatusOr, for every layer of the service.
// Debian's Abseil predates its own status macros, so the service carries these two.
#pragma once

#include <utility>

#include "absl/status/status.h"
#include "absl/status/statusor.h"

#define ZARVEL_STATUS_CONCAT_INNER_(a, b) a##b
#define ZARVEL_STATUS_CONCAT_(a, b) ZARVEL_STATUS_CONCAT_INNER_(a, b)

// Returns the status from the enclosing function when it is not OK.
#define RETURN_IF_ERROR(expr)                          \
  do {                                                 \
    ::absl::Status zarvel_status_ = (expr);            \
    if (!zarvel_status_.ok()) return zarvel_status_;   \
  } while (0)

// Declares or assigns `lhs` from a StatusOr expression, returning its status on failure.
#define ASSIGN_OR_RETURN(lhs, expr) \
  ZARVEL_ASSIGN_OR_RETURN_IMPL_(ZARVEL_STATUS_CONCAT_(zarvel_statusor_, __LINE__), lhs, expr)
#define ZARVEL_ASSIGN_OR_RETURN_IMPL_(tmp, lhs, expr) \
  auto tmp = (expr);                                  \
  if (!tmp.ok()) return std::move(tmp).status();      \
  lhs = std::move(*tmp)
