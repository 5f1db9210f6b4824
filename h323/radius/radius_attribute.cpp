#include "h323/radius/radius_attribute.h"

#include <utility>

#include "core/format.h"
#include "core/name_table.h"
#include "core/utf8.h"
#include "h323/radius/radius_dictionary.h"

namespace velafon {
namespace {

using enum RadiusValueKind;

constexpr NamedCode kKindNames[] = {
    {kText, "text"},       {kString, "string"}, {kAddress, "address"},
    {kInteger, "integer"}, {kTime, "time"},
};

constexpr size_t kIntegerLength = 4;
constexpr char kNoValue[] = "<NULL>";
constexpr char kInvalidLength[] = "<invalid length>";

}  // namespace

std::optional<RadiusAttribute> RadiusAttribute::Decode(ByteView& input) {
  if (input.size() < kHeaderLength) {
    return std::nullopt;
  }
  const size_t length = input[1];
  if (length < kHeaderLength || length > input.size()) {
    return std::nullopt;
  }
  RadiusAttribute attribute(input[0]);
  attribute.SetData(input.first(length).subspan(kHeaderLength));
  input = input.subspan(length);
  return attribute;
}

bool RadiusAttribute::Encode(Bytes& output) const {
  if (!IsValid()) {
    return false;
  }
  output.push_back(type_);
  output.push_back(static_cast<uint8_t>(GetLength()));
  AppendBytes(output, value_);
  return true;
}

bool RadiusAttribute::IsValid() const {
  const RadiusAttributeInfo* info = RadiusAttributeInfo::Find(type_);
  return !info || (GetLength() >= info->minLength && GetLength() <= info->maxLength);
}

bool RadiusAttribute::SetData(ByteView value) {
  if (value.size() > kMaxDataLength) {
    return false;
  }
  value_ = ToBytes(value);
  return true;
}

std::optional<std::string> RadiusAttribute::GetText() const {
  Utf8Text decoded = Utf8ToCString(value_);
  if (decoded.result != Utf8Result::kOk) {
    return std::nullopt;
  }
  return std::move(decoded.text);
}

void RadiusAttribute::SetInteger(uint32_t number) {
  value_.clear();
  AppendBigEndian32(value_, number);
}

std::optional<uint32_t> RadiusAttribute::GetInteger() const {
  if (value_.size() < kIntegerLength) {
    return std::nullopt;
  }
  return ReadBigEndian32(value_);
}

std::string RadiusAttribute::Print() const {
  const RadiusAttributeInfo* info = RadiusAttributeInfo::Find(type_);
  if (!info) {
    return Format("%-3d <Unknown> (%d) type=<unknown> value=", type_, GetLength()) + PrintString();
  }
  const std::string heading = Format("%-3d %s (%d) type=%ld (%s) value=", type_, info->name,
                                     GetLength(), info->kind, NameOf(kKindNames, info->kind));
  if (info->kind == kText || info->kind == kString) {
    return heading + PrintString();
  }
  return heading + (info->kind == kAddress ? PrintAddress() : PrintInteger());
}

std::string RadiusAttribute::PrintString() const {
  std::string text;
  for (const uint8_t octet : value_) {
    text += Format("%02x ", octet);
  }
  return value_.empty() ? kNoValue : text;
}

std::string RadiusAttribute::PrintAddress() const {
  if (value_.size() != kIntegerLength) {
    return value_.empty() ? kNoValue : kInvalidLength;
  }
  return Format("%d.%d.%d.%d", value_[0], value_[1], value_[2], value_[3]);
}

std::string RadiusAttribute::PrintInteger() const {
  if (value_.size() != kIntegerLength) {
    return kInvalidLength;
  }
  const uint32_t number = ReadBigEndian32(value_);
  return Format("%ld (0x%08X)", static_cast<int32_t>(number), number);
}

}  // namespace velafon
