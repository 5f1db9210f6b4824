#include "h323/h245/audio_capability.h"

#include <algorithm>
#include <utility>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "media/codec_list.h"

namespace velafon {
namespace {

struct AudioFormat {
  std::string_view displayName;
  /// The name of the alternative, if that is a plain number of frames.
  std::string_view countedAlternative = {};
};

/// By their index in AudioCapability, later versions of H.245 included.
constexpr AudioFormat kFormats[] = {
    {"Non standard"},
    {"G.711 A-law 64k", "g711Alaw64k"},
    {"G.711 A-law 56k", "g711Alaw56k"},
    {"G.711 u-law 64k", "g711Ulaw64k"},
    {"G.711 u-law 56k", "g711Ulaw56k"},
    {"G.722 64k", "g722-64k"},
    {"G.722 56k", "g722-56k"},
    {"G.722 48k", "g722-48k"},
    {"G.723.1"},
    {"G.728", "g728"},
    {"G.729", "g729"},
    {"G.729 Annex A", "g729AnnexA"},
    {"IS.11172"},
    {"IS.13818"},
    {"G.729 with Annex B"},
    {"G.729 Annex A with Annex B"},
    {"G.723.1 Annex C"},
    {"GSM (full rate)"},
    {"GSM (half rate)"},
    {"GSM (enhanced full rate)"},
    {"generic audio capability"},
};
constexpr int kG7231Index = 8;
constexpr int kG7231AnnexCIndex = 16;
constexpr uint32_t kMaxFrames = 256;
constexpr std::string_view kG7231Frames = "maxAl-sduAudioFrames";

bool IsKnownFormat(int index) {
  return index >= 0 && index < std::ssize(kFormats);
}

std::string_view GetCountedAlternative(int index) {
  return IsKnownFormat(index) ? kFormats[index].countedAlternative : "";
}

bool HasFrameCount(int index) {
  return index == kG7231Index || !GetCountedAlternative(index).empty();
}

bool UsesSilenceSuppression(ASN1View capability) {
  return capability.GetSelected()["silenceSuppression"].IsTrue();
}

ASN1ValuePtr CreateChoice(std::string_view typeName, std::string_view alternative,
                          ASN1ValuePtr value) {
  ASN1Builder choice(kH245Module, typeName);
  choice[alternative] = std::move(value);
  return choice.Take();
}

ASN1ValuePtr AsReceiveCapability(ASN1ValuePtr audio) {
  return CreateChoice("Capability", "receiveAudioCapability", std::move(audio));
}

ASN1ValuePtr AsDataType(ASN1ValuePtr audio) {
  return CreateChoice("DataType", "audioData", std::move(audio));
}

}  // namespace

ASN1ValuePtr CreateAudioCapability(std::string_view name, uint32_t frames) {
  ASN1Builder capability(kH245Module, "AudioCapability");
  capability[name] = frames;
  return capability.Take();
}

ASN1ValuePtr CreateG7231AudioCapability(uint32_t frames, bool silenceSuppression) {
  ASN1Builder capability(kH245Module, "AudioCapability");
  capability["g7231"][kG7231Frames] = frames;
  capability["g7231"]["silenceSuppression"] = silenceSuppression;
  return capability.Take();
}

ASN1ValuePtr CreateReceiveAudioCapability(std::string_view name, uint32_t frames) {
  return AsReceiveCapability(CreateAudioCapability(name, frames));
}

ASN1ValuePtr CreateReceiveG7231Capability(uint32_t frames, bool silenceSuppression) {
  return AsReceiveCapability(CreateG7231AudioCapability(frames, silenceSuppression));
}

ASN1ValuePtr CreateReceiveCapabilityForCodec(const CodecInfo& codec) {
  const auto frames = static_cast<uint32_t>(codec.framesPerPacket);
  if (codec.capability == kG7231Index) {
    return CreateReceiveG7231Capability(frames, codec.UsesSilenceSuppression());
  }
  const std::string_view name = GetCountedAlternative(codec.capability);
  return name.empty() ? nullptr : CreateReceiveAudioCapability(name, frames);
}

ASN1ValuePtr CreateAudioDataType(std::string_view name, uint32_t frames) {
  return AsDataType(CreateAudioCapability(name, frames));
}

ASN1ValuePtr CreateG7231DataType(uint32_t frames, bool silenceSuppression) {
  return AsDataType(CreateG7231AudioCapability(frames, silenceSuppression));
}

ASN1ValuePtr CreateDataTypeForCapability(ASN1View capability, uint32_t frames) {
  if (capability["g7231"]) {
    return CreateG7231DataType(frames, UsesSilenceSuppression(capability));
  }
  const std::string_view name = GetCountedAlternative(capability.GetSelectedIndex());
  return name.empty() ? nullptr : CreateAudioDataType(name, frames);
}

bool AudioCapabilitiesEqual(ASN1View a, ASN1View b) {
  const int index = a.GetSelectedIndex();
  // The parameters of later formats cannot be read, so nothing says that two of them agree.
  return index == b.GetSelectedIndex() && index >= 0 && index <= kG7231AnnexCIndex &&
         UsesSilenceSuppression(a) == UsesSilenceSuppression(b);
}

uint32_t GetFrameCount(ASN1View capability) {
  const ASN1View frames = capability["g7231"]
                              ? capability["g7231"][kG7231Frames]
                              : capability[GetCountedAlternative(capability.GetSelectedIndex())];
  return frames.GetInteger().value_or(0);
}

bool SetFrameCount(ASN1TypeBase2& capability, uint32_t frames) {
  const int index = ASN1View(capability).GetSelectedIndex();
  if (frames == 0 || frames > kMaxFrames || !HasFrameCount(index)) {
    return false;
  }
  const ASN1Slot slot(&capability);
  if (index == kG7231Index) {
    slot["g7231"][kG7231Frames] = frames;
  } else {
    slot[GetCountedAlternative(index)] = frames;
  }
  return true;
}

std::optional<uint32_t> GetCommonFrameCount(ASN1View a, ASN1View b) {
  if (!HasFrameCount(a.GetSelectedIndex()) || !AudioCapabilitiesEqual(a, b)) {
    return std::nullopt;
  }
  return std::min(GetFrameCount(a), GetFrameCount(b));
}

std::string GetDataTypeName(ASN1View dataType) {
  const int index = dataType["audioData"].GetSelectedIndex();
  if (index == kASN1NoIndex) {
    return "<unknown data type>";
  }
  return IsKnownFormat(index) ? std::string(kFormats[index].displayName)
                              : Format("<unknown data type %lu>", index);
}

const CodecInfo* FindCodecForDataType(ASN1View dataType, uint16_t directions) {
  const ASN1View audio = dataType["audioData"];
  const int index = audio.GetSelectedIndex();
  if (!HasFrameCount(index)) {
    return nullptr;
  }
  for (const CodecInfo* codec : GetCodecList().FindByCapability(index, directions)) {
    if (index != kG7231Index || codec->UsesSilenceSuppression() == UsesSilenceSuppression(audio)) {
      return codec;
    }
  }
  return nullptr;
}

}  // namespace velafon
