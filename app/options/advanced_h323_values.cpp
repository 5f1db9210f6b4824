#include "app/options/advanced_h323_values.h"

#include "core/timeouts.h"

namespace velafon {
namespace {

int32_t ToSecondsRoundedUp(uint32_t milliseconds) {
  return static_cast<int32_t>((milliseconds + kMsPerSecond - 1) / kMsPerSecond);
}

int32_t ToMilliseconds(uint32_t seconds) {
  return static_cast<int32_t>(SecondsToTimeout(seconds));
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
