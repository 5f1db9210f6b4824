#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "asn1/view.h"

namespace velafon {

class LogStream;

/// One terminal's capabilities: the three parts of a TerminalCapabilitySet, each of which may be
/// absent. Only audio that the terminal can receive, and that a descriptor lists, is ever matched.
class H245CapabilitySet {
 public:
  struct AudioMatch {
    ASN1View capability;  ///< This set's Capability.
    uint32_t frames = 0;  ///< The smaller of the two frame counts.
  };

  H245CapabilitySet(ASN1ValuePtr multiplexCapability, ASN1ValuePtr capabilityTable,
                    ASN1ValuePtr capabilityDescriptors);

  ASN1View GetMultiplexCapability() const { return multiplexCapability_; }
  ASN1View GetCapabilityTable() const { return capabilityTable_; }
  ASN1View GetCapabilityDescriptors() const { return capabilityDescriptors_; }

  /// The Capability of the first table entry with that number.
  ASN1View GetCapability(uint32_t entryNumber) const;
  /// The number of the first descriptor that lists the entry.
  std::optional<uint32_t> FindDescriptorNumber(uint32_t entryNumber) const;

  /// The first of this set's table with the audio format of `capability`, which is a Capability.
  std::optional<AudioMatch> FindMatchingAudioCapability(ASN1View capability) const;
  /// The AudioCapability values that both sets have, in this set's order of preference, each with
  /// the smaller frame count.
  std::vector<ASN1ValuePtr> FindCommonAudioCapabilities(const H245CapabilitySet& other) const;

  void Print(LogStream& log, std::string_view title = {}) const;

 private:
  void IndexDescriptor(ASN1View descriptor);

  ASN1ValuePtr multiplexCapability_;
  ASN1ValuePtr capabilityTable_;
  ASN1ValuePtr capabilityDescriptors_;
  // A peer's descriptors can list tens of thousands of numbers, so they are walked only once.
  std::vector<uint32_t> listedEntries_;  // In order of preference, each once.
  std::map<uint32_t, uint32_t> descriptorOfEntry_;
  std::map<uint32_t, ASN1View> capabilityOfEntry_;
};

}  // namespace velafon
