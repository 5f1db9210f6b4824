#include "h323/call_admission_record.h"

#include <optional>
#include <set>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/unique_id.h"
#include "h323/q931/message.h"
#include "h323/ras/ras_result_event.h"
#include "h323/transport_address.h"
#include "platform/random.h"

namespace velafon {
namespace {

// A gatekeeper that is not told call identifiers tells calls apart by their references, those
// of two endpoints too. Callers choose the references of incoming calls, so one value can be in
// use several times.
struct CallReferences {
  std::multiset<uint32_t> inUse;
  /// 0 until the first is given.
  uint32_t last = 0;
};

CallReferences& GetCallReferences() {
  static CallReferences references;
  return references;
}

// The global call reference 0 is never a call's.
uint32_t NextCallReference(uint32_t value) {
  return value % kCallReferenceMask + 1;
}

uint32_t TakeCallReference() {
  CallReferences& references = GetCallReferences();
  if (references.last == 0) {
    // Each run starts elsewhere, so that the first calls of two phones differ.
    references.last = RandomBelow(kCallReferenceMask) + 1;
  } else {
    references.last = NextCallReference(references.last);
  }
  for (uint32_t tries = 1; tries < kCallReferenceMask; ++tries) {
    if (!references.inUse.contains(references.last)) {
      break;
    }
    references.last = NextCallReference(references.last);
  }
  references.inUse.insert(references.last);
  return references.last;
}

ASN1ValuePtr CreateConferenceIdentifier() {
  ASN1Builder identifier(kH225Module, "ConferenceIdentifier");
  identifier = ByteView(UniqueId::NextRaw());
  return identifier.Take();
}

}  // namespace

CallAdmissionRecord::CallAdmissionRecord()
    : conferenceIdentifier_(CreateConferenceIdentifier()), callReference_(TakeCallReference()) {}

CallAdmissionRecord::~CallAdmissionRecord() {
  GetCallReferences().inUse.extract(callReference_);
}

void CallAdmissionRecord::ResetCallReferences(uint32_t last) {
  GetCallReferences().last = last & kCallReferenceMask;
}

uint32_t CallAdmissionRecord::GetFlaggedCallReference() const {
  return outgoing_ ? callReference_ : callReference_ | kCallReferenceFlag;
}

void CallAdmissionRecord::SetCallReference(uint32_t value) {
  CallReferences& references = GetCallReferences();
  references.inUse.extract(callReference_);
  callReference_ = value & kCallReferenceMask;
  references.inUse.insert(callReference_);
}

// Some gatekeepers name the called side's call without the flag that its own requests give it, as
// the 15 bits and the conference are what identify the call.
bool CallAdmissionRecord::IsNamedBy(ASN1View request) const {
  const std::optional<uint32_t> reference = request["callReferenceValue"].GetInteger();
  return reference && (*reference & kCallReferenceMask) == callReference_ &&
         request["conferenceID"].GetOctets() == GetConferenceIdentifier().GetOctets();
}

void CallAdmissionRecord::SetDestinationAddress(ASN1View transportAddress) {
  destination_ = GetTransportAddress(transportAddress).value_or(IPAddressPort{});
}

CallAdmissionRecord::Verdict CallAdmissionRecord::OnRASResponse(ASN1View message) {
  if (const ASN1View confirm = message["admissionConfirm"]) {
    admitted_ = true;
    SetCallModel(confirm["callModel"].Clone());
    SetDestinationAddress(confirm["destCallSignalAddress"]);
    return Verdict::kConfirmed;
  }
  if (message["disengageConfirm"]) {
    disengaged_ = true;
    return Verdict::kConfirmed;
  }
  return message["admissionReject"] || message["disengageReject"] ? Verdict::kRejected
                                                                  : Verdict::kNone;
}

bool CallAdmissionRecord::OnRASResult(const RASResultEvent& result, bool isAdmission) {
  const uint32_t awaited = RASResultCode(isAdmission ? kRASAdmission : kRASDisengage,
                                         RASRequestEventType::kResponseReceived);
  if (result.GetCode() != awaited || !result.request || !result.request->GetLastResponse()) {
    return false;
  }
  const Verdict verdict = OnRASResponse(result.request->GetLastResponse()->View());
  if (verdict == Verdict::kConfirmed) {
    result.request->Confirmed();
  } else if (verdict == Verdict::kRejected) {
    result.request->Rejected();
  }
  return verdict != Verdict::kNone;
}

}  // namespace velafon
