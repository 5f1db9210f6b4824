#include "h323/h245/local_capabilities.h"

#include <utility>
#include <vector>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/capability_table.h"
#include "media/multimedia_engine.h"

namespace velafon {
namespace {

constexpr uint32_t kDescriptorNumber = 6;
constexpr uint32_t kMaximumAudioDelayJitterMs = 60;

void DeclineMultipoint(const ASN1Slot& capability) {
  capability["multicastCapability"] = false;
  capability["multiUniCastConference"] = false;
  const ASN1Slot distribution = capability["mediaDistributionCapability"].Append();
  for (const char* name : {"centralizedControl", "distributedControl", "centralizedAudio",
                           "distributedAudio", "centralizedVideo", "distributedVideo"}) {
    distribution[name] = false;
  }
}

}  // namespace

H245CapabilitySet BuildTerminalCapabilitySet() {
  const Ref<IAudioDevice> device = GetMultimediaEngine().GetPlaybackDevice();
  return BuildTerminalCapabilitySet(device ? device->GetSupportedCodecs()
                                           : std::vector<const CodecInfo*>());
}

H245CapabilitySet BuildTerminalCapabilitySet(std::span<const CodecInfo* const> codecs) {
  constexpr std::string_view kReceive = "receiveAudioCapability";
  ASN1Builder set(kH245Module, "TerminalCapabilitySet");
  // The table comes into being with its first entry, as H.245 allows no empty one.
  const auto table = [&set] { return set.View()["capabilityTable"]; };
  std::vector<uint32_t> entryNumbers;
  for (const CodecInfo* codec : codecs) {
    ASN1ValuePtr capability = CreateReceiveCapabilityForCodec(*codec);
    if (capability &&
        !FindCapabilityTableEntry(table(), kReceive, ASN1View(capability)[kReceive])) {
      entryNumbers.push_back(static_cast<uint32_t>(entryNumbers.size() + 1));
      set["capabilityTable"].Append() =
          CreateCapabilityTableEntry(entryNumbers.back(), std::move(capability));
    }
  }
  const ASN1Slot descriptors = set["capabilityDescriptors"];
  descriptors.Append() = CreateCapabilityDescriptor(kDescriptorNumber, entryNumbers);
  return {BuildH2250Capability(), table().Clone(), descriptors.View().Clone()};
}

ASN1ValuePtr BuildH2250Capability() {
  ASN1Builder multiplex(kH245Module, "MultiplexCapability");
  const ASN1Slot h2250 = multiplex["h2250Capability"];
  h2250["maximumAudioDelayJitter"] = kMaximumAudioDelayJitterMs;
  DeclineMultipoint(h2250["receiveMultipointCapability"]);
  DeclineMultipoint(h2250["transmitMultipointCapability"]);
  DeclineMultipoint(h2250["receiveAndTransmitMultipointCapability"]);
  h2250["mcCapability"]["centralizedConferenceMC"] = false;
  h2250["mcCapability"]["decentralizedConferenceMC"] = false;
  h2250["rtcpVideoControlCapability"] = false;
  h2250["mediaPacketizationCapability"]["h261aVideoPacketization"] = false;
  return multiplex.Take();
}

}  // namespace velafon
