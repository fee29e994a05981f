// The fifteen methods of the service Statistics with their request and response types, in the
// order of the service. X(NAME, REQUEST, RESPONSE) is applied to each, so that every face of the
// service (gRPC, the HTTP gateway) reaches the same Server operations from one list.
#pragma once

#define ZARVEL_STATISTICS_METHODS(X)                                                      \
  X(GetRadiusCountValue, ApDomainTimeActionValue, DoubleResponse)                         \
  X(GetRadiusKeyValueDiagram, ApDomainTimeActionDiagram, GraphResponse)                   \
  X(RetrieveTimeStatistic, FunctionParam, StatisticResponse)                              \
  X(RetrieveAPDomainTimeStatistics, DomainTreeWithSsid, ApDomainStatisticResponse)        \
  X(RetrieveApTimeStatistics, DomainTimeSsid, ApStatisticsResponse)                       \
  X(RetrieveGuestStatistics, Ssid, GuestStatisticResponse)                                \
  X(RetrieveRadiusSSIDGroupStatistics, DomainTime, SsidStatisticResponse)                 \
  X(RetrieveRadiusUserAccountsTimeStatistics, UserDomainTimePage, AccountStatisticsResponse) \
  X(RetrieveTodayUsersCount, SsidDomain, BigIntegerResponse)                              \
  X(RetrieveTodayTraffic, SsidDomain, BigIntegerResponse)                                 \
  X(RetrieveRadiusUserAccountTimeStatistics, UserDomain, AccountStatisticResponse)        \
  X(GetTopActiveUsers, DomainWithCategory, TopActiveUsersResponse)                        \
  X(RetrieveUserSessions, UserSessionRequest, UserSessionResponse)                        \
  X(RetrieveDomainSsidTypeStatistic, DomainSsidTypeStatRequest, DomainSsidTypeStatResponse) \
  X(GetVersion, google::protobuf::Empty, VersionResponse)
