/*
 * Sorts requests into heavy and ordinary by overload on the request type, looking at nothing but
 * the action or function number.
 */
#include "server/heavyCalls.h"

namespace server {

bool IsHeavy(const ApDomainTimeActionValue& req) {
  switch (req.action()) {
    case ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_RETURNED:
    case ApDomainTimeActionValue::TOTAL_USER_RETURN:
    case ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY:
      return true;
    default:
      return false;
  }
}

bool IsHeavy(const ApDomainTimeActionDiagram& req) {
  // This is a range test on the enum numbers, so an action later numbered between these two counts
  // as heavy too.
  return req.action() >= ApDomainTimeActionDiagram::AVERAGE_USER_RETURN_BY_DAY_OF_WEEK &&
         req.action() <= ApDomainTimeActionDiagram::TOP_TOTAL_USER_RETURN_BY_APDOMAIN;
}

bool IsHeavy(const FunctionParam& req) { return req.function() == FunctionParam::TOTAL_USER_RETURN_TIME_STAT; }

bool IsHeavy(const DomainTreeWithSsid&) { return true; }

}  // namespace server
