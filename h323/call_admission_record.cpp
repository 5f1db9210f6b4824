#include "h323/call_admission_record.h"

#include <set>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/unique_id.h"
#include "h323/q931/message.h"
#include "h323/ras/ras_result_event.h"
#include "h323/transport_address.h"

namespace velafon {
namespace {

constexpr uint32_t kFirstCallReference = 4096;

// A gatekeeper tells an endpoint's calls apart by their call references. Callers choose those of
// incoming calls, so one value can be in use several times.
std::multiset<uint32_t>& CallReferencesInUse() {
  static std::multiset<uint32_t> references;
  return references;
}

uint32_t FindUnusedCallReference() {
  uint32_t value = kFirstCallReference;
  while (value < kCallReferenceMask && CallReferencesInUse().contains(value)) {
    ++value;
  }
  return value;
}

ASN1ValuePtr CreateConferenceIdentifier() {
  ASN1Builder identifier(kH225Module, "ConferenceIdentifier");
  identifier = ByteView(UniqueId::NextRaw());
  return identifier.Take();
}

}  // namespace

CallAdmissionRecord::CallAdmissionRecord()
    : conferenceIdentifier_(CreateConferenceIdentifier()),
      callReference_(FindUnusedCallReference()) {
  CallReferencesInUse().insert(callReference_);
}

CallAdmissionRecord::~CallAdmissionRecord() {
  CallReferencesInUse().extract(callReference_);
}

uint32_t CallAdmissionRecord::GetFlaggedCallReference() const {
  return outgoing_ ? callReference_ : callReference_ | kCallReferenceFlag;
}

void CallAdmissionRecord::SetCallReference(uint32_t value) {
  CallReferencesInUse().extract(callReference_);
  callReference_ = value & kCallReferenceMask;
  CallReferencesInUse().insert(callReference_);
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
