#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/id_map.h"
#include "core/listener_list.h"
#include "h323/ras/ras_request.h"

namespace velafon {

class RASRequestManagerListener {
 public:
  virtual ~RASRequestManagerListener() = default;
  virtual void OnRequestCreated(RASRequest& request) = 0;
};

/// The open requests of the RAS client, and their sequence numbers.
class RASRequestManager {
 public:
  explicit RASRequestManager(RASClient& client) : client_(client) {}

  /// A request with an empty message; null until the client is initialised.
  RASRequest* CreateRequest(std::string name);
  /// Called by a request as it closes.
  void RemoveRequest(RASRequest& request);
  /// Cancels and closes every request.
  void CancelAll();

  size_t GetRequestCount() const { return requests_.size(); }
  /// In the order of their creation.
  const std::vector<RASRequest*>& GetRequests() const { return requests_; }
  RASRequest* FindRequest(ProtocolId id) const;
  RASRequest* FindRequestBySeqNum(uint32_t seqNum) const { return seqNums_.Lookup(seqNum); }

  void AddListener(RASRequestManagerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(RASRequestManagerListener* listener) { return listeners_.Remove(listener); }
  std::vector<RASRequestManagerListener*> GetListeners() const { return listeners_.GetAll(); }

 private:
  static constexpr uint32_t kMaxSeqNum = 65535;

  RASClient& client_;
  std::vector<RASRequest*> requests_;  // A request never goes without closing.
  IdMap<RASRequest*> seqNums_{1, kMaxSeqNum};
  ListenerList<RASRequestManagerListener> listeners_;
};

}  // namespace velafon
