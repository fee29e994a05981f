// The records that the per-entity statistics of AcctDao return: one per access point, SSID
// group, account, ranked user, session or SSID type, with sums as exact integers. The server
// shapes them into its wire messages. Plain values; safe to copy between threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boost/multiprecision/cpp_int.hpp"
#include "domains/sql.h"

namespace dao {

using BigInt = boost::multiprecision::cpp_int;

// One node of an access-point domain tree with the figures of its rows, and its children's
// statistics in the order of the request's children.
struct ApDomainStat {
  std::string domain;
  uint32_t apCount = 0;        // distinct (NAS address, AP identifier) pairs
  uint32_t connections = 0;    // accounting rows
  uint32_t uniqueAccount = 0;  // distinct (lower-cased user name, user domain) pairs
  uint32_t uniqueMAC = 0;
  uint64_t lostPackets = 0;
  BigInt inputOctets;
  BigInt outputOctets;
  std::vector<ApDomainStat> leaf;
};

// An access point: a NAS address with an AP identifier, both as stored (padding kept; the
// server trims them). A NULL identifier reads as the empty text.
struct AcctApKey {
  std::string NasIP;
  std::string ApID;
};

struct apStat {
  uint32_t count = 0;
  uint32_t uniqMACs = 0;
  uint32_t uniqAccounts = 0;
  BigInt acctinputoctets;
  BigInt acctoutputoctets;
  uint64_t lostpackets = 0;
};

struct ApAcctStat {
  AcctApKey key;
  apStat stat;
};

// One SSID group (an SSID name within a user domain), or with `summary` the figures over every
// row that the filter takes, its SSID and domain then empty.
struct ssidStat {
  std::string ssid;
  std::string domain;  // usual (unreversed) form
  uint64_t acctinputoctets = 0;
  uint64_t acctoutputoctets = 0;
  uint64_t count = 0;
  uint64_t callingstationidCount = 0;
  uint64_t usernameCount = 0;
  uint32_t activeAPs = 0;
  bool summary = false;
};

// The totals of one account (a lower-cased user name within a user domain).
struct AccountStat {
  std::string username;
  std::string domain;
  BigInt inputOctets;
  BigInt outputOctets;
  BigInt sessionTime;  // seconds
  BigInt outputPacketLost;
  int64_t sessionCount = 0;
  std::vector<std::string> mac;  // only for a single account, in database order
};

// The ordering and paging tail of the account list (GetOrderCause).
struct OrderLimit {
  domains::Sql OrderCause;
};

struct activeUserStat {
  std::string username;  // lower-cased
  std::string domain;    // usual form
  BigInt octetsTotal;
  BigInt octetsIn;
  BigInt octetsOut;
  double octetsTotalAvg = 0;  // octets per second of session, a session below 1 s taken as 1 s
  double octetsInAvg = 0;
  double octetsOutAvg = 0;
};

// One page of the ranking and the number of accounts ranked.
struct TopActiveUsers {
  std::vector<activeUserStat> users;
  uint64_t totalCount = 0;
};

// One accounting row as stored, with the access point's MAC address cut from the called
// station.
struct userSession {
  std::string username;
  std::string userMac;
  std::string userIp;
  std::string apDomain;  // usual form
  std::string ssid;
  std::string apMac;
  std::string nasIp;
  int64_t startTime = 0;  // seconds since the epoch
  int64_t endTime = 0;
  int64_t sessionTime = 0;  // seconds
  BigInt outputOctets;      // the row's acctoutputoctets
  BigInt inputOctets;       // the row's acctinputoctets
};

struct UserSessions {
  std::vector<userSession> items;
  uint64_t total = 0;  // 0 unless asked for
};

// The figures of one SSID type within an access-point domain.
struct DomainSsidTypeStat {
  int32_t ssidtype = 0;
  uint64_t unicMac = 0;
  uint64_t unicLogin = 0;  // distinct lower-cased user names, the empty one included
  BigInt inputOctets;
  BigInt outputOctets;
};

}  // namespace dao
