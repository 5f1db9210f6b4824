/*
 * Brings up the process-wide multimedia engine for a test and leaves it shut down, with the codec
 * preferences reset. The registration is a member, so it is in place before Initialize and lasts
 * until after Shutdown.
 */
#include "tests/sound/running_engine.h"

#include <gtest/gtest.h>

#include "core/options.h"
#include "media/codec_list.h"

namespace velafon::test {

RunningEngine::RunningEngine() {
  if (GetOptions().HostAddress.address == INADDR_ANY) {
    GetOptions().HostAddress.address = INADDR_LOOPBACK;
  }
  EXPECT_TRUE(GetMultimediaEngine().Initialize());
}

RunningEngine::~RunningEngine() {
  GetMultimediaEngine().Shutdown();
  CCodecList& codecs = GetCodecList();
  // The codec list outlives this object, so a codec that one test disabled would stay so for the
  // next.
  codecs.ResetPreferences();
  for (CodecInfo* codec : codecs.GetPreferences()) {
    codec->SetEnabled(true);
  }
}

IPAddressPort RunningEngine::StartCall(uint32_t id, IPAddressPort peer,
                                       const CodecInfo& codec) const {
  CMultimediaEngine& engine = **this;
  engine.OpenCallSession(id);
  EXPECT_TRUE(engine.CreateReceiver(id) && engine.CreateSender(id));
  // Codecs and target are set before either direction is enabled, so the first packet already has
  // both.
  engine.SetReceiverCodec(id, codec);
  engine.SetSenderCodec(id, codec);
  engine.SetSenderRemoteAddress(id, peer);
  engine.EnableReceiver(id, true);
  engine.EnableSender(id, true);
  EXPECT_TRUE(engine.IsReceiverStarted(id) && engine.IsSenderStarted(id));
  return engine.GetReceiverLocalAddress(id);
}

}  // namespace velafon::test
