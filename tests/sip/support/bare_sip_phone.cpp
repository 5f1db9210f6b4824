/*
 * Runs the SIP stack under a minimal host and gives tests blocking waits for what its calls do.
 * Call events reach the host's DispatchToEntities, which writes them into one record per call, and
 * most of the waits run the loop until such a record shows the wanted state. Start has to come
 * before dialling or awaiting, because it sets `host`. The audio methods feed the microphone and
 * drain the speaker a frame at a time as they poll.
 */
#include "tests/sip/support/bare_sip_phone.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "call/call_notification.h"
#include "media/audio_format.h"
#include "tests/sound/tones.h"

namespace velafon::test {
namespace {

constexpr size_t kFrameSamples = 480;

}  // namespace

ProtocolId RecordingSIPHost::Attach(std::unique_ptr<CProtocolCall> call) {
  call->SetUpper(*this);
  call->SetActive(true);
  // Gives the call a record even if no notification ever comes. Its status goes into `info` only;
  // `statuses` is filled by DispatchToEntities.
  calls[call->GetId()].info = call->GetSessionInfo();
  return GetDriver()->Attach(std::move(call))->GetId();
}

bool RecordingSIPHost::DispatchToEntities(EventPtr& event) {
  const ProtocolId id = event->As<CCallNotificationEvent>().callId;
  CProtocolCall& call = *CProtocolCall::FindCall(id);
  // A reference into a std::map stays valid when entries are added, so the hook below may attach
  // further calls.
  CallRecord& record = calls[id];
  record.notifications.push_back(event->GetCode());
  record.info = call.GetSessionInfo();
  // Only the last entry is compared, so repeats in a row collapse but a status that returns is
  // listed again: A, A, B, A is kept as A, B, A.
  if (record.statuses.empty() || record.statuses.back() != record.info.status) {
    record.statuses.push_back(record.info.status);
  }
  if (event->GetCode() == kIncomingCall) {
    incoming.push_back(id);
    // The hook runs before autoAccept is read, so it can still decide whether this very call is
    // accepted.
    if (onIncomingCall) {
      onIncomingCall();
    }
    if (autoAccept) {
      call.Accept();
    }
  } else if (event->GetCode() == kCallEnded) {
    record.end = event->As<CCallEndedEvent>().reason;
    ++endedCount;
    call.MarkDead();
  }
  return true;
}

BareSIPPhone::~BareSIPPhone() {
  // Members are destroyed only after this body, so the sound, the engine and the client
  // registration still exist while the protocols are detached.
  driver.DetachAll();
}

void BareSIPPhone::Start() {
  host = driver.Attach(std::make_unique<RecordingSIPHost>());
  // The core is built with the host's ID, so the host must be attached first.
  driver.Attach(std::make_unique<CProtocolSIPCore>(host->GetId(), "ProtocolSIPCore"))
      ->SetUpper(*host);
  loop.RunPending();
}

ProtocolId BareSIPPhone::Dial(std::string_view address) {
  auto session = CProtocolSIPCore::GetInstance()->GetNewSIPSession(address).session;
  return session && session->IsCreated() ? host->Attach(std::move(session)) : 0;
}

ProtocolId BareSIPPhone::AwaitIncomingCall() {
  EXPECT_TRUE(loop.RunUntil([this] { return host->incoming.size() > incomingTaken_; }));
  // Calls are handed out in the order they were announced, one for each await: the first gets
  // incoming[0], the second incoming[1]. If none came, the expectation above fails and at()
  // throws.
  return host->incoming.at(incomingTaken_++);
}

bool BareSIPPhone::AwaitStatus(ProtocolId id, std::string_view status) {
  const RecordingSIPHost::CallRecord& record = host->calls[id];
  const auto seen = [&] { return std::ranges::count(record.statuses, status) > 0; };
  // The end of the call stops the wait too, so a call that ends without ever having the status
  // gives false at once. A status seen earlier counts, even if it has changed since.
  return loop.RunUntil([&] { return seen() || record.end; }) && seen();
}

bool BareSIPPhone::AwaitStatusNow(ProtocolId id, std::string_view status) {
  return loop.RunUntil([&] { return Call(id).GetSessionInfo().status == status; });
}

std::string BareSIPPhone::AwaitEndText(ProtocolId id) {
  const std::optional<EndReason>& end = host->calls[id].end;
  return loop.RunUntil([&end] { return end.has_value(); }) ? end->text : "(the call goes on)";
}

bool BareSIPPhone::SpeakUntil(const std::function<bool()>& done) {
  return loop.RunUntil([&] {
    sound.Record(MakeTone(kVoiceHz, kFrameSamples));
    return done();
  });
}

bool BareSIPPhone::SpeakInRealTimeUntil(const std::function<bool()>& done) {
  // This is an integer division, so the pace is exact only if kSampleRate divides 480000.
  constexpr std::chrono::milliseconds kFrameTime(kFrameSamples * 1000 / kSampleRate);
  auto due = std::chrono::steady_clock::now();
  return loop.RunUntil([&] {
    if (std::chrono::steady_clock::now() < due) {
      return false;
    }
    // Counting on from the last due time, not from now, lets a late poll be made up by the next
    // ones, so the average pace holds.
    due += kFrameTime;
    sound.Record(MakeTone(kVoiceHz, kFrameSamples));
    return done();
  });
}

bool BareSIPPhone::Hears(int hz) {
  // Each poll records one frame and plays one, so microphone and speaker advance in step.
  return SpeakUntil([&] { return PlaysNow(hz); });
}

bool BareSIPPhone::PlaysNow(int hz) {
  constexpr double kToleranceHz = 30;
  // The bound is strict: for 1000 Hz, 971 passes and 970 does not.
  return std::abs(MeasurePitch(sound.Play(kFrameSamples)) - hz) < kToleranceHz;
}

bool BareSIPPhone::HearsEcho() {
  return Hears(kVoiceHz);
}

}  // namespace velafon::test
