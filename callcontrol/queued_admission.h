#pragma once

#include "core/protocol.h"
#include "h323/call_admission_record.h"
#include "h323/parsed_address.h"
#include "h323/ras/ras_client.h"
#include "h323/ras/ras_result_event.h"

namespace velafon {

/// One call's request to be admitted, which may have to wait for the registration. The record and
/// the address are the call's own, and are looked at only while the call exists.
class CQueuedAdmission {
 public:
  /// `destination` is null for an incoming call.
  CQueuedAdmission(ProtocolId callId, const CallAdmissionRecord& record,
                   const ParsedAddressH323* destination)
      : callId_(callId), record_(&record), destination_(destination) {}

  bool IsValid() const;
  /// Sends the ARQ, whose results go to the call.
  bool Send(RASClient& client) const;
  /// Tells the call that admission cannot be asked for.
  void Fail() const;

 private:
  ProtocolId callId_;
  const CallAdmissionRecord* record_;
  const ParsedAddressH323* destination_;
};

/// Names the call in an ARQ or DRQ and sends it; or else closes the request.
bool SendCallRequest(RASRequest& request, ProtocolId callId, const CallAdmissionRecord& record,
                     RASResultBase base);

}  // namespace velafon
