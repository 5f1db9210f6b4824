#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ip_address_port.h"
#include "sip/message/element.h"

namespace velafon {

/// A host name or a dotted IPv4 address. An IPv6 reference, or a name with "_" such as some
/// peers use, is an opaque host: read, compared and written back, but never a destination, since
/// the phone speaks IPv4 only.
class CHost : public CSIPElement {
 public:
  enum class Kind { kIPv4 = -1, kNone = 0, kName = 1, kOpaque = 2 };

  /// A failure leaves the host empty and the text unchanged.
  int Parse(std::string_view& text);
  /// Like Parse, but the host must be the whole of `text`.
  int ParseWhole(std::string_view text);

  std::string Encode() const override { return text_; }
  std::string EncodeEscaped() const override { return text_; }

  /// Compares the labels, ignoring case. An empty host equals nothing.
  bool Equals(const CHost& other) const;
  /// The same for every host that this one equals.
  std::string GetComparisonText() const;

  const std::string& GetText() const { return text_; }
  Kind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::kNone; }
  bool IsIPv4() const { return kind_ == Kind::kIPv4; }
  bool IsOpaque() const { return kind_ == Kind::kOpaque; }

  /// The address in host byte order; 0 unless the host is a dotted address.
  uint32_t GetIPAddress() const { return address_; }
  /// The port is not used. 0.0.0.0 leaves the host empty.
  void SetIPAddress(const IPAddressPort& address);

 private:
  std::string text_;
  Kind kind_ = Kind::kNone;
  uint32_t address_ = 0;
};

}  // namespace velafon
