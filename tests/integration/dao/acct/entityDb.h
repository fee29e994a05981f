// The per-entity statistics of AcctDao over a private ClickHouse database: a test states its
// rows with RowAt and calls the data-access object directly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "fixtures/support/clickHouseFixture.h"
#include "gtest/gtest.h"

namespace entities {

// A fixed instant well inside every window the tests use.
inline constexpr int64_t kT = 1'700'000'000;

// One accounting row that starts at `start`; everything not named keeps the fixture's default.
class RowAt {
 public:
  explicit RowAt(int64_t start) { row_.acctstarttime = start; }
  RowAt& user(std::string name, std::string domain) {
    row_.username = std::move(name);
    row_.domain = std::move(domain);
    return *this;
  }
  RowAt& ssid(std::string name, int type = 0) {
    row_.acctssid = std::move(name);
    row_.ssidtype = type;
    return *this;
  }
  RowAt& octets(uint64_t in, uint64_t out) {
    row_.acctinputoctets = in;
    row_.acctoutputoctets = out;
    return *this;
  }
  // Session length; the stop time follows unless stop() sets it.
  RowAt& session(uint64_t seconds) {
    row_.acctsessiontime = seconds;
    return *this;
  }
  RowAt& stop(int64_t at) {
    row_.acctstoptime = at;
    return *this;
  }
  RowAt& mac(std::string callingStation) {
    row_.callingstationid = std::move(callingStation);
    return *this;
  }
  RowAt& ap(std::string apDomain) {
    row_.acctapdomain = std::move(apDomain);
    return *this;
  }
  RowAt& nas(std::string address, std::optional<std::string> apId) {
    row_.nasipaddress = std::move(address);
    row_.acctapid = std::move(apId);
    return *this;
  }
  RowAt& lost(uint64_t packets) {
    row_.outputpacketlost = packets;
    return *this;
  }
  operator fixtures::AcctRow() const { return row_; }  // NOLINT(google-explicit-constructor)

 private:
  fixtures::AcctRow row_;
};

class EntityDb : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fixture = fixtures::ClickHouseFixture::Create("entities");
    ASSERT_TRUE(fixture.ok()) << fixture.status();
    ch_ = *std::move(fixture);
    dao_.DB = ch_->sharedPool();
  }
  void Insert(const std::vector<fixtures::AcctRow>& rows) { ASSERT_TRUE(ch_->Insert(rows).ok()); }

  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  dao::AcctDao dao_;
};

}  // namespace entities
