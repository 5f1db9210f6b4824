#pragma once

// H.245's AudioCapability, and the DataType and Capability values that hold one. "Frames" are audio
// frames per packet. The phone can count them for G.711, G.722, G.723.1, G.728 and G.729.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asn1/view.h"
#include "media/codec_info.h"

namespace velafon {

/// `name` is an alternative that is a number of frames, such as "g711Alaw64k".
ASN1ValuePtr CreateAudioCapability(std::string_view name, uint32_t frames);
ASN1ValuePtr CreateG7231AudioCapability(uint32_t frames, bool silenceSuppression);

/// These make a Capability.
ASN1ValuePtr CreateReceiveAudioCapability(std::string_view name, uint32_t frames);
ASN1ValuePtr CreateReceiveG7231Capability(uint32_t frames, bool silenceSuppression);
/// Null for a codec that the phone cannot describe in H.245.
ASN1ValuePtr CreateReceiveCapabilityForCodec(const CodecInfo& codec);

/// These make a DataType.
ASN1ValuePtr CreateAudioDataType(std::string_view name, uint32_t frames);
ASN1ValuePtr CreateG7231DataType(uint32_t frames, bool silenceSuppression);
/// Null for a format whose frames cannot be counted.
ASN1ValuePtr CreateDataTypeForCapability(ASN1View capability, uint32_t frames);

/// Whether they are the same format, whatever their frames.
bool AudioCapabilitiesEqual(ASN1View a, ASN1View b);
/// 0 if they cannot be counted.
uint32_t GetFrameCount(ASN1View capability);
/// False, changing nothing, if they cannot be counted or `frames` is not from 1 to 256.
bool SetFrameCount(ASN1TypeBase2& capability, uint32_t frames);
/// The smaller count, if they are the same format.
std::optional<uint32_t> GetCommonFrameCount(ASN1View a, ASN1View b);

/// Such as "G.711 A-law 64k".
std::string GetDataTypeName(ASN1View dataType);
/// The first enabled codec for it, or null. `directions` is kCodecCapture, kCodecPlayback or both.
const CodecInfo* FindCodecForDataType(ASN1View dataType, uint16_t directions);

}  // namespace velafon
