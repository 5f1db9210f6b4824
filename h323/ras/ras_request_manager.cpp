#include "h323/ras/ras_request_manager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "h323/ras/ras_client.h"

namespace velafon {

RASRequest* RASRequestManager::CreateRequest(std::string name) {
  if (client_.GetState() == RASClientState::kNotInitialized) {
    client_.Fail(RASClient::kInvalidState, "operation CreateRequest");
    return nullptr;
  }
  RASRequest* request =
      client_.driver_.Attach(std::make_unique<RASRequest>(client_, std::move(name)));
  request->SetRequestSeqNum(seqNums_.Allocate(request));
  requests_.push_back(request);
  listeners_.Notify(&RASRequestManagerListener::OnRequestCreated, *request);
  return request;
}

void RASRequestManager::RemoveRequest(RASRequest& request) {
  seqNums_.Release(seqNums_.IdOf(&request));
  std::erase(requests_, &request);
}

void RASRequestManager::CancelAll() {
  for (RASRequest* request : std::vector(requests_)) {
    request->Cancel();
    request->Close();
  }
}

RASRequest* RASRequestManager::FindRequest(ProtocolId id) const {
  const auto found = std::ranges::find(requests_, id, &RASRequest::GetId);
  return found == requests_.end() ? nullptr : *found;
}

}  // namespace velafon
