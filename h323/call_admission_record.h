#pragma once

#include <cstdint>
#include <utility>

#include "asn1/view.h"
#include "core/ip_address_port.h"

namespace velafon {

struct RASResultEvent;

/// What identifies one call in H.225.0 messages, and what the gatekeeper has said about it.
class CallAdmissionRecord {
 public:
  /// How the gatekeeper's response ends an admission or disengage request.
  enum class Verdict { kNone, kConfirmed, kRejected };

  /// A new conference identifier, and the next call reference after the last one given that no
  /// other call has. The first of a run is random.
  CallAdmissionRecord();
  CallAdmissionRecord(const CallAdmissionRecord&) = delete;
  CallAdmissionRecord& operator=(const CallAdmissionRecord&) = delete;
  ~CallAdmissionRecord();

  /// Whether this endpoint placed the call.
  bool IsOutgoing() const { return outgoing_; }
  void SetOutgoing(bool outgoing) { outgoing_ = outgoing; }

  ASN1View GetConferenceIdentifier() const { return conferenceIdentifier_; }
  void SetConferenceIdentifier(ASN1ValuePtr value) { conferenceIdentifier_ = std::move(value); }

  /// The 15-bit value.
  uint32_t GetCallReference() const { return callReference_; }
  /// With the flag that this side's Q.931 and RAS messages carry.
  uint32_t GetFlaggedCallReference() const;
  /// Drops the flag.
  void SetCallReference(uint32_t value);
  /// The next record takes the reference after `last`; after 0 it starts a new run at random.
  static void ResetCallReferences(uint32_t last = 0);

  bool IsAdmitted() const { return admitted_; }
  void SetAdmitted(bool admitted) { admitted_ = admitted; }
  bool IsDisengaged() const { return disengaged_; }

  ASN1View GetCallModel() const { return callModel_; }
  void SetCallModel(ASN1ValuePtr value) { callModel_ = std::move(value); }

  /// Where the gatekeeper sends the call; all zero unless it named an IPv4 address.
  IPAddressPort GetDestinationAddress() const { return destination_; }
  void SetDestinationAddress(ASN1View transportAddress);

  /// Whether a request of the gatekeeper, such as a DisengageRequest, is about this call: it
  /// names its conference and its reference, with or without the flag.
  bool IsNamedBy(ASN1View request) const;

  /// Takes note of a RasMessage that answers a request of this call.
  Verdict OnRASResponse(ASN1View message);
  /// If the result reports a response to the awaited kind of request, takes note of it and gives
  /// the request the verdict, which comes back to the call as the next result. False otherwise.
  bool OnRASResult(const RASResultEvent& result, bool isAdmission);

 private:
  bool outgoing_ = false;
  ASN1ValuePtr conferenceIdentifier_;
  uint32_t callReference_;
  bool admitted_ = false;
  bool disengaged_ = false;
  ASN1ValuePtr callModel_;
  IPAddressPort destination_;
};

}  // namespace velafon
