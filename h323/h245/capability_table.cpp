#include "h323/h245/capability_table.h"

#include <utility>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "h323/h245/audio_capability.h"

namespace velafon {

ASN1ValuePtr CreateCapabilityTableEntry(uint32_t number, ASN1ValuePtr capability) {
  if (!capability || number == 0 || number > UINT16_MAX) {
    return nullptr;
  }
  ASN1Builder entry(kH245Module, "CapabilityTableEntry");
  entry["capabilityTableEntryNumber"] = number;
  entry["capability"] = std::move(capability);
  return entry.Take();
}

ASN1ValuePtr CreateCapabilityDescriptor(uint32_t number, std::span<const uint32_t> entryNumbers) {
  ASN1Builder descriptor(kH245Module, "CapabilityDescriptor");
  descriptor["capabilityDescriptorNumber"] = number;
  if (!entryNumbers.empty()) {
    const ASN1Slot alternatives = descriptor["simultaneousCapabilities"].Append();
    for (const uint32_t entryNumber : entryNumbers) {
      alternatives.Append() = entryNumber;
    }
  }
  return descriptor.Take();
}

ASN1View FindCapabilityTableEntry(ASN1View table, std::string_view alternative, ASN1View audio) {
  for (const ASN1View entry : table.GetElements()) {
    if (AudioCapabilitiesEqual(entry["capability"][alternative], audio)) {
      return entry;
    }
  }
  return {};
}

}  // namespace velafon
