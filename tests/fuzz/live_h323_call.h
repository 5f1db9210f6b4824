#pragma once

#include <algorithm>
#include <cstdlib>

#include "asn1/codec/tpkt.h"
#include "core/bin_data_event.h"
#include "core/options.h"
#include "core/protocol_tcp.h"
#include "core/tcp_event.h"
#include "tests/h323/call/stand_in_phone.h"
#include "tests/sound/hand_clocked_sound.h"

namespace velafon::test {

/// A whole H.323 call that is fed by a script: steps of one octet for the action, two for a length,
/// and that many octets. They enter just above the sockets, so that a script always runs alike.
class LiveH323Call {
 public:
  enum Side { kSignalling, kControl };
  enum Action : uint8_t { kMessage, kOtherSide, kRawOctets, kWait, kUser, kDrop, kActionCount };

  /// The bits of `variant` choose the direction and the options.
  explicit LiveH323Call(uint8_t variant) {
    Services().logText.clear();
    // So that a script knows the numbers of the call's channels.
    *FindSubsystem(kLogicalChannelNumberDispenserName) = {};
    GetOptions().EarlyH245 = variant & 2;
    GetOptions().OLCFlags = ~variant >> 2 & kOLCAll;
    StandInPhone& phone = Services().phone;
    call_ = variant & 1 ? phone.Dial("H323:IP:127.0.0.1")
                        : phone.Adopt(std::make_unique<ProtocolH323Call>(
                              phone.GetId(), std::make_unique<ProtocolTCP>(kSignallingName)));
    Services().loop.RunPending();
  }

  /// Whatever the peer has said, hanging up must leave nothing behind.
  ~LiveH323Call() {
    constexpr uint32_t kLongEnoughMs = 120000;
    if (call_) {
      call_->Hangup();
    }
    Services().loop.Advance(kLongEnoughMs);
    if (Protocol::GetLiveCount() != 1 || Services().timers.GetTimerCount() != 0 ||
        Services().engine->GetSessionCount() != 0 || Services().phone.endings.size() != 1) {
      std::abort();
    }
    Services().phone.endings.clear();
    Services().phone.notifications.clear();
  }

  void Run(Side side, ByteView script) {
    while (script.size() >= 3 && call_) {
      const size_t size = std::min<size_t>(script[1] << 8 | script[2], script.size() - 3);
      Perform(Action(script[0] % kActionCount), side, script.subspan(3, size));
      script = script.subspan(3 + size);
    }
  }

  void Perform(Action action, Side side, ByteView octets) {
    if (action == kMessage || action == kOtherSide) {
      Deliver(action == kMessage ? side : Side(!side),
              std::make_unique<BinDataEvent>(MakeTpktFrame(octets).value_or(Bytes())));
    } else if (action == kRawOctets) {
      Deliver(side, std::make_unique<BinDataEvent>(Bytes(octets.begin(), octets.end())));
    } else if (action == kWait) {
      Services().loop.Advance(octets.empty() ? 0 : octets[0] * 200);
    } else if (action == kUser) {
      octets.empty() ? Answer() : static_cast<void>(call_->Hangup());
    } else {
      Deliver(Side(octets.size() % 2), std::make_unique<TCPErrorEvent>(0));
    }
    Services().loop.RunPending();
  }

 private:
  static constexpr char kSignallingName[] = "Call Signalling Channel";

  struct Surroundings : H323Services {
    Surroundings() {
      StartLogging();
      GetOptions().Service1 |= kLogRemoteCapabilities | kLogCommonCapabilities;
      // Once its backlog is full, connections to it neither succeed nor fail.
      deafListener.Open(SocketType::kStream);
      deafListener.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 1720}));
      deafListener.Listen(0);
    }

    Socket deafListener;
  };

  static H323Services& Services() {
    static HandClockedSound sound;
    static Surroundings surroundings;
    return surroundings;
  }

  void Answer() {
    if (call_->GetState() == ProtocolH323CallState::kIncomingCall) {
      call_->Accept();
      Deliver(kControl, std::make_unique<TCPConnectResultEvent>(IPAddressPort{INADDR_LOOPBACK, 1}));
    }
  }

  /// The call's connections are made just before it or soon after it.
  void Deliver(Side side, EventPtr event) {
    for (ProtocolId id = call_->GetId() - 1; id < call_->GetId() + 10; ++id) {
      auto* connection = dynamic_cast<ProtocolTCP*>(Protocol::FindById(id));
      if (connection && (connection->GetName() == kSignallingName) == (side == kSignalling)) {
        connection->SendUp(std::move(event));
        return;
      }
    }
  }

  CallHandle call_;
};

}  // namespace velafon::test
