// The three ways in which a key of the keypad reaches the peer.

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/options.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/control_channel_stack.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/h245/message.h"
#include "h323/q931/signalling_messages.h"
#include "media/multimedia_engine.h"

namespace velafon {

// The result tells whether the key could be handed on by the configured way. An option value
// outside the three gives false.
bool ProtocolH323Call::SendDTMF(char key) {
  switch (GetOptions().DTMFType) {
    case kDTMFInBand:
      return GetMultimediaEngine().SendDTMFTone(key);
    case kDTMFQ931Keypad:
      return SendKeypadInformation(key);
    case kDTMFH245Alphanumeric:
      return SendUserInputIndication({&key, 1});
    default:
      return false;
  }
}

bool ProtocolH323Call::SendKeypadInformation(char key) {
  if (!signalling_) {
    return false;
  }
  signalling_->GetQ931().SendDown(BuildKeypadInformation(record_, key));
  return true;
}

// The state is tested as well as the pointer, because AnswerCall creates the channel while it is
// still listening for the peer. Empty text sends nothing but still returns true when the channel
// is usable, so it can serve as a test of whether keys can be sent this way.
bool ProtocolH323Call::SendUserInputIndication(std::string_view text) {
  if (!UsesControlChannel() || !controlChannel_) {
    return false;
  }
  if (!text.empty()) {
    ASN1Builder input(kH245Module, "UserInputIndication");
    input["alphanumeric"] = text;
    controlChannel_->SendMessage(CreateH245Message("indication", "userInput", input.Take()));
  }
  return true;
}

}  // namespace velafon
