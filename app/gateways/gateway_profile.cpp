#include "app/gateways/gateway_profile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/gateways/gateway_sequence.h"
#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "platform/file.h"

namespace velafon {
namespace {

using enum CGatewayProfile::Error;

constexpr NamedCode kErrorNames[] = {
    {kNoError, "no error"},
    {kNotImplemented, "not implemented"},
    {kEncodingFailed, "failed to encode gateway profile"},
    {kSerializingFailed, "failed to serialize encoded data"},
    {kCannotOpenForWriting, "failed to open file for writing"},
    {kWriteFailed, "failed to write encoded data"},
    {kInternalError, "internal error"},
    {kNotAProfile, "file does not contain gateway profile description"},
    {kASN1Problem, "ASN.1 problem"},
    {kReadFailed, "failed to read from file"},
    {kPositioningFailed, "file positioning failed"},
    {kFileTooBig, "file is too big"},
    {kSizeUnknown, "failed to determine file size"},
    {kCannotOpenForReading, "failed to open file for reading"},
    {kNoActiveGateways, "profile contains no active gateways"},
};

constexpr std::string_view kProfileType = "GatewayProfile";

bool IsTooBig(const std::string& path) {
  std::error_code error;
  return std::filesystem::file_size(path, error) > CGatewayProfile::kMaxFileSize && !error;
}

}  // namespace

CGatewayProfile::CGatewayProfile() : LastError(kErrorNames) {}

void CGatewayProfile::Assign(const CGatewayProfile& other) {
  name_ = other.name_;
  records_ = other.records_;
}

bool CGatewayProfile::Equals(const CGatewayProfile& other) const {
  return records_ == other.records_ && EncodePer(ToValue()).has_value();
}

size_t CGatewayProfile::CountEnabled() const {
  return std::ranges::count_if(records_, &CGatewayRecord::IsEnabled);
}

bool CGatewayProfile::Load(const std::string& path) {
  Clear();
  const std::optional<Bytes> octets = ReadFile(path, kMaxFileSize);
  if (!octets) {
    return Fail(IsTooBig(path) ? kFileTooBig : kCannotOpenForReading, path);
  }
  if (octets->empty()) {
    return Fail(kReadFailed, path);
  }
  return Decode(*octets, path);
}

bool CGatewayProfile::Decode(ByteView octets, const std::string& path) {
  if (!ASN1Builder(kVelafonModule, kProfileType).View()) {
    return Fail(kASN1Problem, "failed to create Velafon.GatewayProfile type");
  }
  const ASN1ValuePtr profile = DecodePer(kVelafonModule, kProfileType, octets);
  if (!profile) {
    return Fail(kNotAProfile, path);
  }
  for (const ASN1View gateway : ASN1View(profile)["gateways"].GetElements()) {
    records_.push_back(CGatewayRecord::FromValue(gateway));
  }
  // The decoder takes more than the schema allows, such as a length beyond its bound; what could
  // not be saved again is not a profile that the phone wrote.
  if (!EncodePer(ToValue())) {
    records_.clear();
    return Fail(kNotAProfile, path);
  }
  name_ = path;
  return true;
}

bool CGatewayProfile::Save(const std::string& path) {
  const ASN1ValuePtr value = ToValue();
  if (!value) {
    return Fail(kEncodingFailed);
  }
  const std::optional<Bytes> octets = EncodePer(value);
  if (!octets) {
    return Fail(kSerializingFailed, path);
  }
  if (octets->size() > kMaxFileSize) {
    return Fail(kFileTooBig, path);
  }
  if (!ReplaceFile(path, *octets)) {
    return Fail(CanCreateFile(path) ? kWriteFailed : kCannotOpenForWriting, path);
  }
  name_ = path;
  return true;
}

ASN1ValuePtr CGatewayProfile::ToValue() const {
  ASN1Builder profile(kVelafonModule, kProfileType);
  const ASN1Slot gateways = profile["gateways"];
  for (const CGatewayRecord& record : records_) {
    ASN1ValuePtr gateway = record.ToValue();
    if (!gateway) {
      return nullptr;
    }
    gateways.Append() = std::move(gateway);
  }
  return profile.Take();
}

Ref<IGatewaySequence> CGatewayProfile::CreateGatewaySequence() {
  if (CountEnabled() == 0) {
    Fail(kNoActiveGateways);
    return nullptr;
  }
  const Ref<CGatewaySequence> sequence = MakeRef<CGatewaySequence>(name_);
  for (const CGatewayRecord& record : records_) {
    if (record.IsEnabled()) {
      sequence->Add(record);
    }
  }
  return sequence;
}

}  // namespace velafon
