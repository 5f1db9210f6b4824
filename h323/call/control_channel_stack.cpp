/*
 * Joins a call to its H.245 connection as a chain of layers: the H.245 protocol on top, the
 * message codec below it and TCP at the bottom. The two outer layers are attached to the call's
 * driver and held by handles, while the codec is a member and dies with this object.
 */
#include "h323/call/control_channel_stack.h"

#include <utility>

#include "core/log.h"
#include "core/options.h"
#include "core/protocol_driver.h"
#include "h323/h245/message.h"

namespace velafon {

ControlChannelStack::ControlChannelStack(Protocol& call, std::unique_ptr<ProtocolTCP> connection)
    : h245_(call.GetDriver()->Attach(std::make_unique<ProtocolH245>())),
      codec_("H.245", call.GetId()),
      connection_(call.GetDriver()->Attach(std::move(connection))) {
  if (GetOptions().Service1 & kLogH245Messages) {
    codec_.EnableMessageLog(kSystemCategory);
  }
  connection_->SetConnectionTag(kConnectionTag);
  h245_->SetUpper(call);
  Protocol::Stack(*h245_, codec_);
  Protocol::Stack(codec_, *connection_);
}

ControlChannelStack::~ControlChannelStack() {
  if (h245_) {
    // The EndSessionCommand may still be waiting here.
    h245_->Unlink(true, false);
    // The layer is stepped by hand until it is idle, while the codec below it still exists to take
    // its output.
    while (!h245_->IsIdle()) {
      h245_->Step();
    }
  }
  h245_.MarkDeadAndForget();
  connection_.MarkDeadAndForget();
}

void ControlChannelStack::SendMessage(ASN1ValuePtr message) {
  // Enters at the codec and so passes by the H.245 layer and its procedures.
  codec_.PostFromAbove(std::make_unique<H245MessageEvent>(std::move(message)));
}

}  // namespace velafon
