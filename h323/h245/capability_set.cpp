#include "h323/h245/capability_set.h"

#include <string>
#include <utility>

#include "core/log.h"
#include "h323/h245/audio_capability.h"

namespace velafon {
namespace {

constexpr LogColor kGrey{0x80, 0x80, 0x80};
constexpr size_t kPrintIndent = 2;

ASN1View GetReceivableAudio(ASN1View capability) {
  const ASN1View audio = capability["receiveAudioCapability"];
  return audio ? audio : capability["receiveAndTransmitAudioCapability"];
}

uint32_t GetEntryNumber(ASN1View entry) {
  return entry["capabilityTableEntryNumber"].GetInteger().value_or(0);
}

void PrintPart(LogStream& log, std::string_view heading, const ASN1ValuePtr& part) {
  log << kGrey << heading;
  if (!part) {
    log << kGrey << " <absent>";
    return;
  }
  std::string text;
  part->Print(text, kPrintIndent, kPrintIndent);
  log << NewLine << "  " << kGrey << text;
}

}  // namespace

H245CapabilitySet::H245CapabilitySet(ASN1ValuePtr multiplexCapability, ASN1ValuePtr capabilityTable,
                                     ASN1ValuePtr capabilityDescriptors)
    : multiplexCapability_(std::move(multiplexCapability)),
      capabilityTable_(std::move(capabilityTable)),
      capabilityDescriptors_(std::move(capabilityDescriptors)) {
  for (const ASN1View entry : GetCapabilityTable().GetElements()) {
    capabilityOfEntry_.emplace(GetEntryNumber(entry), entry["capability"]);
  }
  for (const ASN1View descriptor : GetCapabilityDescriptors().GetElements()) {
    IndexDescriptor(descriptor);
  }
}

void H245CapabilitySet::IndexDescriptor(ASN1View descriptor) {
  const uint32_t number = descriptor["capabilityDescriptorNumber"].GetInteger().value_or(0);
  for (const ASN1View alternatives : descriptor["simultaneousCapabilities"].GetElements()) {
    for (const ASN1View alternative : alternatives.GetElements()) {
      const uint32_t entryNumber = alternative.GetInteger().value_or(0);
      if (descriptorOfEntry_.emplace(entryNumber, number).second) {
        listedEntries_.push_back(entryNumber);
      }
    }
  }
}

ASN1View H245CapabilitySet::GetCapability(uint32_t entryNumber) const {
  const auto found = capabilityOfEntry_.find(entryNumber);
  return found == capabilityOfEntry_.end() ? ASN1View() : found->second;
}

std::optional<uint32_t> H245CapabilitySet::FindDescriptorNumber(uint32_t entryNumber) const {
  const auto found = descriptorOfEntry_.find(entryNumber);
  return found == descriptorOfEntry_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<H245CapabilitySet::AudioMatch> H245CapabilitySet::FindMatchingAudioCapability(
    ASN1View capability) const {
  const ASN1View wanted = GetReceivableAudio(capability);
  for (const ASN1View entry : GetCapabilityTable().GetElements()) {
    const ASN1View offered = entry["capability"];
    const std::optional<uint32_t> frames = GetCommonFrameCount(wanted, GetReceivableAudio(offered));
    if (frames && FindDescriptorNumber(GetEntryNumber(entry))) {
      return AudioMatch{offered, *frames};
    }
  }
  return std::nullopt;
}

std::vector<ASN1ValuePtr> H245CapabilitySet::FindCommonAudioCapabilities(
    const H245CapabilitySet& other) const {
  std::vector<ASN1ValuePtr> common;
  for (const uint32_t entryNumber : listedEntries_) {
    const ASN1View capability = GetCapability(entryNumber);
    if (const std::optional<AudioMatch> match = other.FindMatchingAudioCapability(capability)) {
      common.push_back(GetReceivableAudio(capability).Clone());
      SetFrameCount(*common.back(), match->frames);
    }
  }
  return common;
}

void H245CapabilitySet::Print(LogStream& log, std::string_view title) const {
  if (!title.empty()) {
    log << kGrey << title << NewLine;
  }
  PrintPart(log, "Capability Table:", capabilityTable_);
  log << NewLine;
  PrintPart(log, "Capability Descriptors:", capabilityDescriptors_);
  if (!capabilityDescriptors_) {
    log << NewLine;
  }
  log << ColorStandard;
}

}  // namespace velafon
