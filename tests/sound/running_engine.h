#pragma once

#include "core/subsystem_registry.h"
#include "media/multimedia_engine.h"

namespace velafon::test {

/// The process's multimedia engine, initialised and registered for as long as this object lives.
/// Set the sound options first; a host address that is not set becomes 127.0.0.1.
///
/// It runs on SDL's dummy driver, whose microphone gives silence at about the true pace, unless a
/// `SoundRoom` or a `HandClockedSound` is in use. Declare those before it.
class RunningEngine {
 public:
  RunningEngine();
  ~RunningEngine();

  CMultimediaEngine& operator*() const { return GetMultimediaEngine(); }
  CMultimediaEngine* operator->() const { return &GetMultimediaEngine(); }

  /// Opens a session and starts its sound both ways, as a call would. Gives its RTP address.
  IPAddressPort StartCall(uint32_t id, IPAddressPort peer, const CodecInfo& codec) const;

 private:
  SubsystemRegistration registration_{kMultimediaEngineName, &GetMultimediaEngine()};
};

}  // namespace velafon::test
