#include "h323/ras/ras_request.h"

#include <utility>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "h323/ras/entity_ras_request.h"
#include "h323/ras/ras_client.h"

namespace velafon {
namespace {

using enum RASRequest::State;

}  // namespace

RASRequest::RASRequest(RASClient& owner, std::string name)
    : Protocol(std::move(name)),
      LastError({}, kRASErrorName),
      owner_(owner),
      entity_(AddEntity<EntityRASRequest>(*this)),
      message_(ASN1Builder(kH225Module, "RasMessage").Take()) {}

RASRequest::State RASRequest::GetState() const {
  return entity_.GetRequestState();
}

std::string RASRequest::GetStateName() const {
  return Format("(state %d)", GetState());
}

RASRequestManager& RASRequest::GetRequestManager() const {
  return owner_.GetRequestManager();
}

uint32_t RASRequest::GetRequestSeqNum() const {
  return GetRASSeqNum(message_).value_or(seqNum_);
}

void RASRequest::SetRequestSeqNum(uint32_t seqNum) {
  GetBody()["requestSeqNum"] = seqNum;
  seqNum_ = seqNum;
}

bool RASRequest::Send(const RASRequestListener* cause) {
  if (GetState() != kCreated) {
    return Fail(kInvalidState, "operation Send");
  }
  if (!ASN1View(message_).IsValid()) {
    return Fail(kInvalidMessage, "operation Send");
  }
  Transmit();
  Notify(RASRequestEventType::kSent, cause);
  return true;
}

// A datagram that could not be sent is like one that was lost: the timer deals with both.
void RASRequest::Transmit() {
  owner_.SendToRASChannel(message_->Clone(), destination_);
  entity_.AwaitResponse(timeoutMs_);
}

void RASRequest::OnResponseTimer() {
  if (++timeouts_ < maxTransmissions_) {
    OnRetransmit();
    if (GetState() == kAwaitingResponse && timeoutMs_ != 0) {
      Transmit();
      return;
    }
  } else {
    OnTimeout();
  }
  Close();
}

void RASRequest::OnRetransmit() {
  Notify(RASRequestEventType::kRetransmitted);
}

void RASRequest::OnTimeout() {
  Notify(RASRequestEventType::kTimedOut);
}

bool RASRequest::Confirmed(const RASRequestListener* cause) {
  return Answered("operation Confirmed", kConfirmed, RASRequestEventType::kConfirmed, cause);
}

bool RASRequest::Rejected(const RASRequestListener* cause) {
  return Answered("operation Rejected", kRejected, RASRequestEventType::kRejected, cause);
}

bool RASRequest::Answered(std::string_view operation, State state, RASRequestEventType type,
                          const RASRequestListener* cause) {
  if (GetState() != kAwaitingResponse) {
    return Fail(kInvalidState, std::string(operation));
  }
  entity_.Finish(state);
  Notify(type, cause);
  return true;
}

void RASRequest::Cancel(const RASRequestListener* cause) {
  if (GetState() == kCreated || GetState() == kAwaitingResponse) {
    entity_.Finish(kCancelled);
  }
  Notify(RASRequestEventType::kCancelled, cause);
}

void RASRequest::Close(const RASRequestListener* cause) {
  if (GetState() == kClosed) {
    return;
  }
  entity_.Finish(kClosed);
  GetRequestManager().RemoveRequest(*this);
  Notify(RASRequestEventType::kClosed, cause);
  listeners_.Clear();
  MarkDead();
}

bool RASRequest::IsAnsweredBy(RASMessageType type) const {
  return IsRASResponseTo(GetRASMessageType(message_), type);
}

void RASRequest::AddResponse(std::unique_ptr<RASMessageEvent> response) {
  responses_.push_back(std::move(response));
  Notify(RASRequestEventType::kResponseReceived);
}

const RASMessageEvent* RASRequest::GetResponse(size_t index) const {
  return index < responses_.size() ? responses_[index].get() : nullptr;
}

void RASRequest::AdoptListener(std::unique_ptr<RASRequestListener> listener) {
  AddListener(listener.get());
  adoptedListeners_.push_back(std::move(listener));
}

std::string RASRequest::Dump(size_t indent, size_t step) const {
  std::string text =
      Format("Request ID = %d, Name = %s\n\nRequest Message:\n\n", GetId(), GetName());
  if (message_) {
    message_->Print(text, indent, step);
    text += '\n';
  } else {
    text += "<NULL>";
  }
  text += Format("\n%lu response message(s):\n", responses_.size());
  for (size_t i = 0; i < responses_.size(); ++i) {
    text += Format("\nResponse message #%d:\n\n%s", i + 1, responses_[i]->View().Print());
  }
  return text;
}

void RASRequest::Notify(RASRequestEventType type, const RASRequestListener* cause) {
  listeners_.Notify([&](RASRequestListener& listener) {
    if (&listener != cause) {
      listener.OnRASRequestEvent(type, *this);
    }
  });
}

}  // namespace velafon
