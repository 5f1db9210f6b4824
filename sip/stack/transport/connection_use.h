#pragma once

#include "core/protocol.h"
#include "platform/ref.h"

namespace velafon {

/// One TCP connection that a transaction, or a message that may still be sent, goes over. While
/// any holds it, the idle cap passes the connection over, and a peer that has closed its side
/// keeps it for the answers still due; when the last lets go, such a connection closes at once.
/// A transaction and every message it sends hold a reference, so the answers have reached the
/// connection before it closes.
class SIPConnectionUse final : public RefCounted {
 public:
  /// Null for 0, which stands for UDP, and for a connection that has closed.
  static Ref<SIPConnectionUse> Of(ProtocolId connectionId);

  explicit SIPConnectionUse(ProtocolId connectionId);
  ~SIPConnectionUse() override;
  SIPConnectionUse(const SIPConnectionUse&) = delete;
  SIPConnectionUse& operator=(const SIPConnectionUse&) = delete;

  ProtocolId GetConnectionId() const { return connectionId_; }

 private:
  ProtocolId connectionId_;
};

}  // namespace velafon
