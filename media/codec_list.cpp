/*
 * Builds the codec list from a fixed table and answers lookups by capability, name and format tag.
 * The entries are stored once, and the order of preference is a second list that points into them.
 * Reordering therefore moves only pointers, while enabling or disabling an entry shows in both
 * lists.
 */
#include "media/codec_list.h"

#include <algorithm>
#include <utility>

#include "media/audio_format_converter.h"

namespace velafon {
namespace {

// Alternatives of H.245's AudioCapability.
constexpr int kG711Alaw64k = 1;
constexpr int kG711Ulaw64k = 3;
constexpr int kG7231 = 8;
constexpr int kG729 = 10;
constexpr int kG729AnnexA = 11;

// MakeCodec has no case for these four tags, so the rows that use them stay out of the list.
constexpr uint16_t kTagBrimvaleG711 = 8464;
constexpr uint16_t kTagBrimvaleG7231 = 8465;
constexpr uint16_t kTagBrimvaleG729 = 8466;
constexpr uint16_t kTagBrimvaleG729a = 8467;

// The rows below fill these fields by position, so a new field must go in at the same place in
// each row. Rows that leave out the last two have no extra format data.
struct Candidate {
  std::string_view name;
  uint16_t tag;
  uint16_t samplesPerPacket;
  uint8_t payloadType;
  int capability;
  int framesPerPacket;
  bool offered;
  std::string_view encodingName;
  uint16_t dataSize = 0;
  std::array<uint8_t, 8> data{};
};

// The 1 stands at CodecInfo::kSilenceSuppressionOffset, which makes UsesSilenceSuppression true
// for the rows with this data.
constexpr std::array<uint8_t, 8> kSilenceSuppression = {0, 0, 0, 0, 0, 0, 1, 0};
constexpr std::array<uint8_t, 8> kALawVariant = {0, 0, 0, 0, 7, 0};
constexpr std::array<uint8_t, 8> kULawVariant = {0, 0, 0, 0, 21, 0};

// A row enters the list only when the converter has a codec for its tag.
constexpr Candidate kCandidates[] = {
    {"Brimvale ITU G.729 CODEC", kTagBrimvaleG729, 160, 18, kG729, 2, false, "G729/8000", 6},
    {"Brimvale ITU G.729a CODEC", kTagBrimvaleG729a, 160, 18, kG729AnnexA, 2, false, "G729a/8000",
     6},
    {"Brimvale ITU G.723.1 6400 Bit/s CODEC", kTagBrimvaleG7231, 240, 4, kG7231, 1, true, "G723",
     8},
    {"Brimvale ITU G.723.1 5333 Bit/s CODEC", kTagBrimvaleG7231, 240, 4, kG7231, 1, false,
     "G723/5333", 8},
    {"Brimvale ITU G.723.1 6400 Bit/s w/SS CODEC", kTagBrimvaleG7231, 240, 4, kG7231, 1, false,
     "G723/6400-VAD", 8, kSilenceSuppression},
    {"Brimvale ITU G.723.1 5333 Bit/s w/SS CODEC", kTagBrimvaleG7231, 240, 4, kG7231, 1, false,
     "G723/5333-VAD", 8, kSilenceSuppression},
    {"Microsoft CCITT G.711 A-Law CODEC", kWaveFormatALaw, 160, 8, kG711Alaw64k, 20, true, "PCMA"},
    {"Microsoft CCITT G.711 u-Law CODEC", kWaveFormatULaw, 160, 0, kG711Ulaw64k, 20, true, "PCMU"},
    {"Brimvale ITU G.711 A-Law CODEC", kTagBrimvaleG711, 160, 8, kG711Alaw64k, 20, true, "PCMA", 6,
     kALawVariant},
    {"Brimvale ITU G.711 u-Law CODEC", kTagBrimvaleG711, 160, 0, kG711Ulaw64k, 20, true, "PCMU", 6,
     kULawVariant},
};

// Each entry starts out enabled and usable in both directions.
CodecInfo Complete(const Candidate& row) {
  WaveFormat format = SuggestFormat(row.tag);
  format.cbSize = row.dataSize;
  format.data = row.data;
  return {.format = format,
          .name = std::string(row.name),
          .flags = kCodecCapture | kCodecPlayback,
          .samplesPerPacket = row.samplesPerPacket,
          .payloadType = row.payloadType,
          .capability = row.capability,
          .framesPerPacket = row.framesPerPacket,
          .offered = row.offered,
          .encodingName = std::string(row.encodingName)};
}

}  // namespace

CCodecList::CCodecList() {
  for (const Candidate& row : kCandidates) {
    if (IsFormatTagSupported(row.tag)) {
      codecs_.push_back(Complete(row));
    }
  }
  // The preferences take the addresses of the entries, so this must follow the last push_back,
  // which could still move them. Nothing may be added to the entries afterwards.
  ResetPreferences();
}

std::vector<const CodecInfo*> CCodecList::FindByCapability(int capability,
                                                           uint16_t directions) const {
  std::vector<const CodecInfo*> found;
  for (const CodecInfo& codec : codecs_) {
    // One common direction is enough: asking for capture and playback together also finds a codec
    // that has just one of them.
    if (codec.capability == capability && (codec.flags & directions) != 0 && codec.IsEnabled()) {
      found.push_back(&codec);
    }
  }
  return found;
}

// The match is exact, and null means that no entry has the name. ReadSavedOrder relies on this to
// notice a saved codec that is not in the list.
CodecInfo* CCodecList::FindByName(std::string_view name) {
  const auto found = std::ranges::find(codecs_, name, &CodecInfo::name);
  return found == codecs_.end() ? nullptr : &*found;
}

// Gives the first entry in built-in order when several share a tag, and null when there is none.
CodecInfo* CCodecList::FindByFormatTag(uint16_t tag) {
  const auto found = std::ranges::find(
      codecs_, tag, [](const CodecInfo& codec) { return codec.format.wFormatTag; });
  return found == codecs_.end() ? nullptr : &*found;
}

// The pointers must be to entries of this list; they are not checked. Devices offer codecs from
// this order only, so an entry left out is not offered, and a saved order of another length is
// refused at the next load.
void CCodecList::SetPreferences(std::vector<CodecInfo*> order) {
  preferences_ = std::move(order);
}

void CCodecList::ResetPreferences() {
  preferences_.clear();
  for (CodecInfo& codec : codecs_) {
    preferences_.push_back(&codec);
  }
}

// The list is built at the first call, and every caller gets the same one.
CCodecList& GetCodecList() {
  static CCodecList list;
  return list;
}

}  // namespace velafon
