/*
 * Drives a RAS client, its registration controller and a RADIUS agent through a script of
 * datagrams, requests and waits, with one address as the source of all datagrams. Each input gets
 * a new Endpoint on services shared between inputs; its steps go through Do, and Leave then checks
 * that nothing is pending. Time passes by advancing the loop.
 */
#include <algorithm>
#include <cstdlib>

#include "asn1/built_in_modules.h"
#include "h323/call_admission_record.h"
#include "h323/radius/protocol_radius_message_codec.h"
#include "h323/radius/radius_message.h"
#include "h323/radius/user_authentication_agent.h"
#include "h323/ras/protocol_ras_client.h"
#include "h323/ras/ras_registration_controller.h"
#include "tests/fuzz/logging.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

// There is no route to it, so that all it is sent is lost at once.
constexpr IPAddressPort kGatekeeper{0xC0000202, kGatekeeperRASPort};

enum Action { kRASDatagram, kRadiusDatagram, kRegister, kUnregister, kAdmit, kWait, kActionCount };

// Unlike assert, this also holds in builds with NDEBUG.
void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class Endpoint : private RASRequestListener {
 public:
  explicit Endpoint(CoreServices& services) : loop_(services.loop) {
    client_.Initialize();
    client_.SetReregistrationInterval(20);
    // The entry has the address that ReceiveRadius gives as the source of its datagrams, so the
    // agent has a secret for them.
    agent_.GetNASTable().SetAt(NASEntry::FromPassword(kGatekeeper, "secret"));
    Protocol::Stack(agent_, radiusCodec_);
    Protocol::Stack(radiusCodec_, radiusWire_);
    loop_.RunPending();
  }

  void Do(int action, ByteView data) {
    if (action == kRASDatagram) {
      FindSubsystem(kRASUDPName)->SendUp(MakePacket(AsText(data), kGatekeeper));
    } else if (action == kRadiusDatagram) {
      ReceiveRadius(data);
    } else if (action == kRegister) {
      controller_.Register({kGatekeeper, "alice", std::string(AsText(data)), kGatekeeper.address});
    } else if (action == kUnregister) {
      controller_.Unregister();
    } else if (action == kWait) {
      // Waits 0 to 31 seconds: 35 octets of data give 35 % 32 = 3, so 3000 ms.
      loop_.Advance(static_cast<uint32_t>(data.size() % 32) * 1000);
    } else if (RASRequest* request = client_.CreateRASRequest(data.empty() ? "ARQ" : "DRQ")) {
      // What is left is kAdmit: an ARQ without data, a DRQ with some. A request that cannot be
      // sent is closed here, an answered one in OnRASRequestEvent.
      request->AddListener(this);
      if (!request->Send()) {
        request->Close();
      }
    }
  }

  // Whatever has happened, the phone can leave.
  void Leave() {
    controller_.Unregister();
    // A minute for requests still without an answer to run out, as the checks below allow none.
    loop_.Advance(60000);
    Require(client_.IsIdle() && controller_.GetState() == RASRegistrationState::kNotRegistered &&
            client_.GetRequestManager().GetRequestCount() == 0);
  }

 private:
  void ReceiveRadius(ByteView data) {
    radiusWire_.SendUp(MakePacket(AsText(data), kGatekeeper));
    // The datagram goes up through the codec to the agent; the codec's second step is for what the
    // agent sends back down.
    radiusCodec_.Step();
    agent_.Step();
    radiusCodec_.Step();
    if (const auto message = RadiusMessage::Decode(data)) {
      const auto again = message->Encode();
      // Octets may follow the message in its datagram: with 30 octets and a length of 20, only the
      // first 20 are compared. Encoding may fail only for a message that does not validate.
      Require(again ? std::ranges::equal(again->data, data.first(message->GetLength()))
                    : !message->Validate());
      for (const RadiusAttribute& attribute : message->GetAttributes()) {
        attribute.Print();
        attribute.GetText();
      }
    }
  }

  void OnRASRequestEvent(RASRequestEventType type, RASRequest& request) override {
    if (type == RASRequestEventType::kResponseReceived) {
      // The response is reached through the request, so it is used before the request is closed.
      record_.OnRASResponse(request.GetLastResponse()->View());
      request.Close();
    }
  }

  ManualLoop& loop_;
  CallAdmissionRecord record_;
  RASClient client_;
  // Built from client_, so it must stay declared after it.
  RASRegistrationController controller_{client_};
  UserAuthenticationAgent agent_;
  ProtocolRadiusMessageCodec radiusCodec_;
  RecordingProtocol radiusWire_;
};

}  // namespace
}  // namespace velafon::test

// The input is a row of steps: an Action, the length of its data in two octets, and the data. With
// the Action's top bit set, the next step follows before the endpoint has had time to react.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  using namespace velafon::test;
  static const bool loaded = LoadBuiltInASN1Modules();
  Require(loaded);
  CoreServices& services = RestartFuzzLog();
  Endpoint endpoint(services);
  for (ByteView input(data, size); input.size() >= 3;) {
    const uint8_t action = input[0];
    // A length beyond the input is cut to what is left: 5 with 2 octets remaining gives 2. Each
    // step uses up at least its 3 octets of header, so the loop ends.
    const size_t length = std::min<size_t>(ReadBigEndian16(input.subspan(1)), input.size() - 3);
    endpoint.Do((action & 0x7F) % kActionCount, input.subspan(3, length));
    // An action of 0x82 is kRegister, as 0x82 & 0x7F = 2, and leaves its events pending for the
    // next step.
    if (action < 0x80) {
      services.loop.RunPending();
    }
    input = input.subspan(3 + length);
  }
  endpoint.Leave();
  return 0;
}
