/*
 * Runs IsHeavy over the whole number range of each action and function enum and compares the
 * answer with a short list of heavy ones. The bounds are generated with the enums, so a value
 * added at the end is covered at once and expected to be light until listed here.
 */
#include "server/heavyCalls.h"

#include <set>

#include "gtest/gtest.h"

namespace server {
namespace {

// Every action and function of the wire enums, and which are heavy: the user returns only.
TEST(HeavyCalls, TheUserReturnsAndTheApDomainTree) {
  const std::set<int> heavyValues = {ApDomainTimeActionValue::TOTAL_UNIQUE_USERS_RETURNED,
                                     ApDomainTimeActionValue::TOTAL_USER_RETURN,
                                     ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY};
  for (int a = ApDomainTimeActionValue::Action_MIN; a <= ApDomainTimeActionValue::Action_MAX; ++a) {
    ApDomainTimeActionValue req;
    req.set_action(static_cast<ApDomainTimeActionValue::Action>(a));
    EXPECT_EQ(IsHeavy(req), heavyValues.count(a) == 1) << "value action " << a;
  }
  for (int a = ApDomainTimeActionDiagram::Action_MIN; a <= ApDomainTimeActionDiagram::Action_MAX; ++a) {
    ApDomainTimeActionDiagram req;
    req.set_action(static_cast<ApDomainTimeActionDiagram::Action>(a));
    EXPECT_EQ(IsHeavy(req), a >= 33 && a <= 36) << "diagram action " << a;
  }
  // The range includes numbers without a name, such as 3, which must count as light.
  for (int f = FunctionParam::Function_MIN; f <= FunctionParam::Function_MAX; ++f) {
    FunctionParam req;
    req.set_function(static_cast<FunctionParam::Function>(f));
    EXPECT_EQ(IsHeavy(req), f == FunctionParam::TOTAL_USER_RETURN_TIME_STAT) << "function " << f;
  }
  // Heavy by its type alone: even a request with no field set qualifies.
  EXPECT_TRUE(IsHeavy(DomainTreeWithSsid()));
}

}  // namespace
}  // namespace server
