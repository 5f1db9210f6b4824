#include "sip/stack/registration/registration_entity.h"

#include <algorithm>

#include "core/options.h"
#include "core/timeouts.h"
#include "sip/stack/registration/registration.h"

namespace velafon {
namespace {

/// However little a registrar grants, even 0 or 1 second, it is not asked more often than this.
constexpr uint32_t kShortestRefreshMs = 30 * kMsPerSecond;

}  // namespace

CEntitySIPRegistration::CEntitySIPRegistration(CProtocolSIPRegistration& registration)
    : Entity(registration, kNull), registration_(registration) {}

const StateTableEntry* CEntitySIPRegistration::GetStateTable() const {
  static constexpr StateTableEntry kTable[] = {
      Row<&CEntitySIPRegistration::OnTimer>(kAny, EVENT_TIMER, kRefreshTimer),
      MakeStateTableEnd(),
  };
  return kTable;
}

void CEntitySIPRegistration::ScheduleRefresh(uint32_t expirySeconds) {
  const uint32_t expiryMs = SecondsToTimeout(expirySeconds);
  const uint32_t twoTransactions = 2 * GetOptions().SIPTransactionTimeout;
  timer_.Start(std::max(expiryMs - std::min(expiryMs / 2, twoTransactions), kShortestRefreshMs));
}

void CEntitySIPRegistration::ScheduleRetry(uint32_t retryAfterSeconds) {
  // The registrar's Retry-After (RFC 3261, 20.33) is kept to, but is no cause to ask more often
  // than a refresh would.
  timer_.Start(std::max(SecondsToTimeout(retryAfterSeconds), kShortestRefreshMs));
}

bool CEntitySIPRegistration::OnTimer(EventPtr& /*event*/) {
  registration_.Refresh();
  return true;
}

}  // namespace velafon
