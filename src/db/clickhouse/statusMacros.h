// Early-return helpers for absl::Status and absl::StatusOr, used by every file of the client.
// Debian's Abseil predates its own status macros, so the client carries these two.
#pragma once

#include "absl/status/status.h"
#include "absl/status/statusor.h"

#define CH_CONCAT_INNER_(a, b) a##b
#define CH_CONCAT_(a, b) CH_CONCAT_INNER_(a, b)

// Returns the status from the enclosing function when it is not OK.
#define CH_RETURN_IF_ERROR(expr)                  \
  do {                                            \
    ::absl::Status ch_status_ = (expr);           \
    if (!ch_status_.ok()) return ch_status_;      \
  } while (0)

// Declares or assigns `lhs` from a StatusOr expression, returning its status on failure.
#define CH_ASSIGN_OR_RETURN(lhs, expr) \
  CH_ASSIGN_OR_RETURN_IMPL_(CH_CONCAT_(ch_statusor_, __LINE__), lhs, expr)
#define CH_ASSIGN_OR_RETURN_IMPL_(tmp, lhs, expr) \
  auto tmp = (expr);                              \
  if (!tmp.ok()) return std::move(tmp).status();  \
  lhs = std::move(*tmp)
