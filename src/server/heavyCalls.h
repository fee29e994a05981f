// The calls whose memory or number of queries is largest, which MaxConcurrentHeavyCalls lets
// run only a few at once:
// - the user returns (GetRadiusCountValue actions 2, 12 and 13, GetRadiusKeyValueDiagram actions
//   33 to 36, RetrieveTimeStatistic function 14): each holds every user of its window with its
//   session groups in memory and looks all of them up in radstat, so its memory and its MySQL
//   queries grow with the number of users rather than with the size of the answer;
// - RetrieveAPDomainTimeStatistics: one aggregate per node of a tree the caller sends, of any
//   size, all held until the tree is answered.
// Every other call reads a few rows per bucket, item or page.
#pragma once

#include "statistic.pb.h"

namespace server {

bool IsHeavy(const ApDomainTimeActionValue& req);
bool IsHeavy(const ApDomainTimeActionDiagram& req);
bool IsHeavy(const FunctionParam& req);
bool IsHeavy(const DomainTreeWithSsid& req);

}  // namespace server
