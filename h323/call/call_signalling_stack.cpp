/*
 * Links the Q.931 layer, the message codec and the TCP connection beneath a call, and moves data
 * through them on demand. The call's driver owns the connection, which may go before this object
 * does, so Flush() and TakeInArrived() test the handle first.
 */
#include "h323/call/call_signalling_stack.h"

#include <utility>

#include "core/log.h"
#include "core/options.h"
#include "core/protocol_driver.h"

namespace velafon {

CallSignallingStack::CallSignallingStack(Protocol& call, std::unique_ptr<ProtocolTCP> connection)
    : codec_("H.225", call.GetId()), connection_(connection.get()) {
  if (GetOptions().Service1 & kLogH225Messages) {
    codec_.EnableMessageLog(kSystemCategory);
  }
  connection->SetConnectionTag(kConnectionTag);
  q931_.SetUpper(call);
  Protocol::Stack(q931_, codec_);
  Protocol::Stack(codec_, *connection);
  call.GetDriver()->Attach(std::move(connection));
}

// The layers above the connection pass each message on as it comes.
bool CallSignallingStack::Flush() {
  if (!connection_) {
    return true;
  }
  // Messages still queued for the connection must reach it before Flush(), or they would be
  // missing from the check for unwritten data.
  ProtocolDriver::RunUntilIdle(*connection_);
  connection_->Flush();
  return !connection_->IsConnected() || !connection_->HasUnwritten();
}

void CallSignallingStack::TakeInArrived() {
  if (connection_) {
    connection_->TakeInArrived();
    ProtocolDriver::RunUntilIdle(*connection_);
  }
}

}  // namespace velafon
