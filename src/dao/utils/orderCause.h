// The ordering and paging tail of the paged account list. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "domains/sql.h"

namespace dao {

// " <order> LIMIT <count*page>, <count>". <order> is "ORDER BY <expr> <dir>" when `orderBy`
// equals one of username, domain, sum(acctinputoctets), sum(acctoutputoctets),
// sum(acctsessiontime), sum(outputpacketlost), count() (username sorts by lower(username)),
// and empty otherwise, which leaves two blanks before LIMIT. <dir> is "desc" when `orderType`
// is desc in any ASCII letter case, and "asc" for anything else, the empty text included.
// Only these fixed texts reach the SQL, never `orderBy` or `orderType` themselves, and the
// tail binds no value.
// `page` is zero-based; the offset count*page wraps modulo 2^32 like the uint32 it is.
domains::Sql GetOrderCause(std::string_view orderBy, std::string_view orderType, uint32_t count,
                          uint32_t page);

}  // namespace dao
