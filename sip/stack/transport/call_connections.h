#pragma once

#include <vector>

#include "core/protocol.h"
#include "platform/ref.h"

namespace velafon {

/// The TCP connections that one call has used. The call and every message it sends hold a
/// reference, so the connections are released when the last of its transactions has ended.
class SIPCallConnections final : public RefCounted {
 public:
  ~SIPCallConnections() override;

  /// Does nothing for 0, which stands for UDP.
  void Add(ProtocolId connectionId);

 private:
  std::vector<ProtocolId> connectionIds_;
};

}  // namespace velafon
