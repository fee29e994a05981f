// The SQL builder of the data-access layer: domains::Sql, whose values are the database
// clients' bound values. Pure; see domains/sql.h for its rules and thread-safety.
#pragma once

#include <type_traits>

#include "db/common/boundValue.h"
#include "domains/sql.h"

namespace dao {

using domains::Sql;
using domains::SqlLiteral;
using domains::SqlTemplate;

// A query's values go to the clients as they are.
static_assert(std::is_same_v<domains::SqlValues, db::BoundValues>);

}  // namespace dao
