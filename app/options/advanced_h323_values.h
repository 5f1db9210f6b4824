#pragma once

#include <cstdint>
#include <string>

#include "core/options.h"

namespace velafon {

/// The advanced H.323 options as their dialog shows them. Times are in seconds.
struct AdvancedH323Values {
  explicit AdvancedH323Values(const Options& options);

  void WriteTo(Options& options) const;

  std::string callingPartyNumber;
  int32_t dtmfMode;
  bool earlyH245;
  /// Bits of OLCFlag.
  uint32_t channelFlags;
  int32_t enforceTime;
  int32_t incomingAudioTime;
  bool reregister;
  int32_t reregistrationInterval;
  int32_t failureAction;
};

}  // namespace velafon
