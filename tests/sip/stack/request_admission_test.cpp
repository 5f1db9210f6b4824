#include "sip/stack/transaction/request_admission.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sip/stack/transaction/transaction.h"
#include "tests/sip/support/message_reader.h"
#include "tests/support/core_services.h"

namespace velafon::test {
namespace {

using Verdict = SIPRequestAdmission::Verdict;

class SIPRequestAdmissionAtTheCeiling : public testing::Test, protected CoreServices {
 protected:
  static constexpr size_t kCeiling = SIPRequestAdmission::kMaxServerTransactions;
  SIPRequestAdmission admission_;
  const std::unique_ptr<CPacketSIP2> request_ = ReadDatagram(PeerRequest("OPTIONS"));
};

// With nothing that only waits for copies, a request at the ceiling is dropped; each transaction
// that does makes room once. The flood is logged when it reaches the ceiling and, with what became
// of the requests, when it has eased, not for each request.
TEST_F(SIPRequestAdmissionAtTheCeiling, DropsWhatFindsNoRoomAndLogsTheFloodOnce) {
  StartLogging();
  EXPECT_EQ(admission_.Judge(*request_, nullptr, nullptr, kCeiling - 1).verdict, Verdict::kAdmit);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(admission_.Judge(*request_, nullptr, nullptr, kCeiling).verdict, Verdict::kDrop);
  }
  CProtocolSIPTransaction answered(SIPTransactionKind::kServerNonINVITE, *request_, "answered");
  admission_.OnAnswered(answered);
  const SIPRequestAdmission::Decision decision =
      admission_.Judge(*request_, nullptr, nullptr, kCeiling);
  EXPECT_EQ(decision.verdict, Verdict::kAdmit);
  EXPECT_EQ(decision.replaced.Get(), &answered);
  EXPECT_EQ(admission_.Judge(*request_, nullptr, nullptr, kCeiling).verdict, Verdict::kDrop);

  admission_.OnEnded(answered, kCeiling - 1);
  EXPECT_EQ(CountInLog("Accepting new requests"), 0U) << "the flood has not eased yet";
  admission_.OnEnded(answered, kCeiling / 4 * 3);
  EXPECT_EQ(CountInLog("Too many transactions (32768)"), 1U);
  EXPECT_EQ(
      CountInLog("Accepting new requests over UDP again; 1 took the place of answered ones and "
                 "4 were dropped"),
      1U);
}

TEST_F(SIPRequestAdmissionAtTheCeiling, AFloodStillOnWhenTheStackEndsHasItsCountWritten) {
  StartLogging();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(admission_.Judge(*request_, nullptr, nullptr, kCeiling).verdict, Verdict::kDrop);
  }
  admission_.Clear();
  EXPECT_EQ(
      CountInLog("Accepting new requests over UDP again; 0 took the place of answered ones and "
                 "2 were dropped"),
      1U);
}

}  // namespace
}  // namespace velafon::test
