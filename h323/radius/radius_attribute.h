#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace velafon {

/// One attribute of a RADIUS packet (RFC 2865 section 5): a type and up to 253 octets.
class RadiusAttribute {
 public:
  explicit RadiusAttribute(uint8_t type) : type_(type) {}

  /// Removes one attribute from the front of `input`; nothing if its length octet does not fit.
  static std::optional<RadiusAttribute> Decode(ByteView& input);
  /// Appends nothing, and fails, unless the attribute is valid.
  bool Encode(Bytes& output) const;
  /// Whether the length is one that the type allows.
  bool IsValid() const;

  uint8_t GetType() const { return type_; }
  /// The type and length octets included.
  size_t GetLength() const { return kHeaderLength + value_.size(); }

  ByteView GetData() const { return value_; }
  size_t GetDataLength() const { return value_.size(); }
  /// These two change nothing if the value is too long.
  bool SetData(ByteView value);
  bool SetText(std::string_view text) { return SetData(AsBytes(text)); }
  void Clear() { value_.clear(); }

  /// Nothing unless the value is UTF-8.
  std::optional<std::string> GetText() const;
  bool IsEmptyText() const { return value_.empty(); }

  void SetInteger(uint32_t number);
  void SetAddress(uint32_t address) { SetInteger(address); }
  /// The first four octets; nothing if there are fewer.
  std::optional<uint32_t> GetInteger() const;
  std::optional<uint32_t> GetAddress() const { return GetInteger(); }

  std::string Print() const;

 private:
  static constexpr size_t kHeaderLength = 2;
  static constexpr size_t kMaxDataLength = 253;

  std::string PrintString() const;
  std::string PrintAddress() const;
  std::string PrintInteger() const;

  uint8_t type_;
  Bytes value_;
};

}  // namespace velafon
