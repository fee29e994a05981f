// The dao of a given type that a Server holds, for the dispatch tables whose rows name the
// dao their operation belongs to, so that each row's call is handed that dao alone. Pure; safe from any thread.
#pragma once

#include <type_traits>

#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "dao/stat/StatDao.h"
#include "server/zarvelService.h"

namespace server {

template <class D>
const D& DaoOf(const Server& s) {
  if constexpr (std::is_same_v<D, dao::AcctDao>) {
    return *s.AcctDao;
  } else if constexpr (std::is_same_v<D, dao::StatDao>) {
    return *s.StatDao;
  } else {
    static_assert(std::is_same_v<D, dao::MixedDao>);
    return *s.MixedDao;
  }
}

// Makes a table row's call with the dao that the call's form names (Call::Dao).
template <class Call, class... Args>
auto CallWithDao(const Call& call, const Server& s, const Args&... args) {
  return call.Call(DaoOf<typename Call::Dao>(s), args...);
}

}  // namespace server
