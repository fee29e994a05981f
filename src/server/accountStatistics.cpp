/*
 * Copies one account record into its message, sending the sums through ToBInteger, which turns a
 * negative into 0, and setting the session count directly.
 */
#include "server/accountStatistics.h"

#include "server/bigInteger.h"

namespace server {

AccountStatistics ToAccountStatistics(const dao::AccountStat& stat) {
  AccountStatistics out;
  out.set_username(stat.username);
  out.set_domain(stat.domain);
  *out.mutable_inputoctets() = ToBInteger(stat.inputOctets);
  *out.mutable_outputoctets() = ToBInteger(stat.outputOctets);
  *out.mutable_sessiontime() = ToBInteger(stat.sessionTime);
  *out.mutable_outputpacketlost() = ToBInteger(stat.outputPacketLost);
  out.set_sessioncount(stat.sessionCount);
  // Order and duplicates are kept; a record without MACs gives an empty list.
  for (const std::string& mac : stat.mac) out.add_mac(mac);
  return out;
}

}  // namespace server
