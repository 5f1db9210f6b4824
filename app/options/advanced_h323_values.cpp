#include "app/options/advanced_h323_values.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/timeouts.h"

namespace velafon {
namespace {

// A negative time, which only a hand-edited settings file holds, stays negative, so that the page
// refuses it as it refuses any number out of its range; it is never read as a huge one.
int32_t ToSecondsRoundedUp(int32_t milliseconds) {
  const int64_t magnitude = (std::abs(int64_t{milliseconds}) + kMsPerSecond - 1) / kMsPerSecond;
  return static_cast<int32_t>(milliseconds < 0 ? -magnitude : magnitude);
}

// A disabled field keeps the seconds that were shown, negative or not.
int32_t ToMilliseconds(int32_t seconds) {
  if (seconds < 0) {
    return static_cast<int32_t>(
        std::max<int64_t>(int64_t{seconds} * kMsPerSecond, std::numeric_limits<int32_t>::min()));
  }
  return static_cast<int32_t>(SecondsToTimeout(static_cast<uint32_t>(seconds)));
}

}  // namespace

AdvancedH323Values::AdvancedH323Values(const Options& options)
    : callingPartyNumber(options.CallingPartyNumber),
      dtmfMode(options.DTMFType),
      earlyH245(options.EarlyH245),
      channelFlags(options.OLCFlags & kOLCAll),
      enforceTime(ToSecondsRoundedUp(options.ForceOLCTimeout)),
      incomingAudioTime(ToSecondsRoundedUp(options.NoIncomingAudioTimeout)),
      reregister(options.UseRegTTL),
      reregistrationInterval(options.RegTTL),
      failureAction(options.ReRegFailAction) {
  if (!options.OpenAudioOnlyWhenSlave()) {
    channelFlags &= ~kOLCAfterRemoteOnlyWhenSlave;
  }
}

void AdvancedH323Values::WriteTo(Options& options) const {
  options.CallingPartyNumber = callingPartyNumber;
  options.DTMFType = dtmfMode;
  options.EarlyH245 = earlyH245;
  options.OLCFlags = channelFlags;
  options.ForceOLCTimeout = ToMilliseconds(enforceTime);
  options.NoIncomingAudioTimeout = ToMilliseconds(incomingAudioTime);
  options.UseRegTTL = reregister;
  options.RegTTL = reregistrationInterval;
  options.ReRegFailAction = failureAction;
}

}  // namespace velafon
