#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/builder.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol.h"
#include "h323/ras/ras_message_event.h"

namespace velafon {

class EntityRASRequest;
class RASClient;
class RASRequest;
class RASRequestManager;

/// The errors of the RAS client and its requests go by their numbers.
inline constexpr std::string_view kRASErrorName = "error code %1$d (0x%1$X)";

enum class RASRequestEventType : uint32_t {
  kSent,
  kResponseReceived,
  kRetransmitted,
  kTimedOut,
  kRejected,
  kConfirmed,
  kCancelled,
  kClosed,
};

class RASRequestListener {
 public:
  virtual ~RASRequestListener() = default;
  virtual void OnRASRequestEvent(RASRequestEventType type, RASRequest& request) = 0;
};

/// One RAS transaction: a message that is repeated until its listeners judge a response, and the
/// responses. Once closed it is destroyed by its driver; hold it by a ProtocolHandle.
class RASRequest : public Protocol, public LastError {
 public:
  enum class State {
    kCreated = 0,
    kAwaitingResponse = 1,
    kConfirmed = 2,
    kCancelled = 3,
    kRejected = 5,
    kClosed = 6,
  };
  enum Error : uint32_t { kNoError, kInvalidState, kInvalidMessage };

  RASRequest(RASClient& owner, std::string name);

  State GetState() const;
  std::string GetStateName() const;
  RASRequestManager& GetRequestManager() const;

  /// The RasMessage, to be filled before Send, and its selected alternative.
  ASN1Slot GetMessage() { return ASN1Slot(message_.get()); }
  ASN1Slot GetBody() { return GetMessage()[ASN1View(message_).GetSelectedName()]; }

  uint32_t GetRequestSeqNum() const;
  void SetRequestSeqNum(uint32_t seqNum);
  IPAddressPort GetDestinationAddress() const { return destination_; }
  void SetDestinationAddress(IPAddressPort address) { destination_ = address; }

  /// How long each transmission waits for a response. 0 is for ever.
  uint32_t GetTimeout() const { return timeoutMs_; }
  void SetTimeout(uint32_t timeoutMs) { timeoutMs_ = timeoutMs; }
  /// The first transmission included.
  uint32_t GetMaxTransmissions() const { return maxTransmissions_; }
  void SetMaxTransmissions(uint32_t count) { maxTransmissions_ = count; }
  /// How many transmissions have gone unanswered.
  uint32_t GetTransmissionCount() const { return timeouts_; }

  /// Each of these tells every listener but `cause`.
  bool Send(const RASRequestListener* cause = nullptr);
  bool Confirmed(const RASRequestListener* cause = nullptr);
  bool Rejected(const RASRequestListener* cause = nullptr);
  void Cancel(const RASRequestListener* cause = nullptr);
  /// Only a request that times out closes by itself.
  void Close(const RASRequestListener* cause = nullptr);

  /// Whether a message of that type is the confirm or the reject of this request's kind.
  bool IsAnsweredBy(RASMessageType type) const;
  void AddResponse(std::unique_ptr<RASMessageEvent> response);
  size_t GetResponseCount() const { return responses_.size(); }
  const std::vector<std::unique_ptr<RASMessageEvent>>& GetResponses() const { return responses_; }
  /// Null if there is no such response.
  const RASMessageEvent* GetResponse(size_t index) const;
  const RASMessageEvent* GetLastResponse() const { return GetResponse(responses_.size() - 1); }

  void AddListener(RASRequestListener* listener) { listeners_.Add(listener); }
  /// Adds a listener that lives as long as the request.
  void AdoptListener(std::unique_ptr<RASRequestListener> listener);
  bool RemoveListener(RASRequestListener* listener) { return listeners_.Remove(listener); }
  std::vector<RASRequestListener*> GetListeners() const { return listeners_.GetAll(); }

  std::string Dump(size_t indent, size_t step) const;

  void OnDetach() override { Close(); }

 private:
  friend class EntityRASRequest;

  void Transmit();
  void OnResponseTimer();
  void OnRetransmit();
  void OnTimeout();
  bool Answered(std::string_view operation, State state, RASRequestEventType type,
                const RASRequestListener* cause);
  void Notify(RASRequestEventType type, const RASRequestListener* cause = nullptr);

  RASClient& owner_;
  EntityRASRequest& entity_;
  uint32_t seqNum_ = 0;
  IPAddressPort destination_;
  uint32_t timeoutMs_ = 0;
  uint32_t maxTransmissions_ = 1;
  uint32_t timeouts_ = 0;
  ASN1ValuePtr message_;
  std::vector<std::unique_ptr<RASMessageEvent>> responses_;
  ListenerList<RASRequestListener> listeners_;
  std::vector<std::unique_ptr<RASRequestListener>> adoptedListeners_;
};

}  // namespace velafon
