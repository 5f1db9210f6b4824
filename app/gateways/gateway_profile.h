#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/gateways/gateway_record.h"
#include "core/last_error.h"

namespace velafon {

/// An ordered list of gateways, kept in a *.gwp file as a GatewayProfile in aligned PER.
class CGatewayProfile : public LastError {
 public:
  enum Error : uint32_t {
    kNoError,
    kNotImplemented,
    kEncodingFailed,
    kSerializingFailed,
    kCannotOpenForWriting,
    kWriteFailed,
    kInternalError,
    kNotAProfile,
    kASN1Problem,
    kReadFailed,
    kPositioningFailed,
    kFileTooBig,
    kSizeUnknown,
    kCannotOpenForReading,
    kNoActiveGateways,
  };

  static constexpr size_t kMaxFileSize = 0x1FFFF;

  CGatewayProfile();

  /// The path that it was last loaded from or saved to.
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  std::vector<CGatewayRecord>& Records() { return records_; }
  const std::vector<CGatewayRecord>& GetRecords() const { return records_; }
  void Clear() { records_.clear(); }
  /// Copies the name and the records.
  void Assign(const CGatewayProfile& other);
  /// Whether both would be saved as the same file.
  bool Equals(const CGatewayProfile& other) const;
  size_t CountEnabled() const;

  /// A failed load leaves no records. A failed save leaves the file as it was.
  bool Load(const std::string& path);
  bool Save(const std::string& path);

  /// The enabled gateways; null if there are none.
  Ref<IGatewaySequence> CreateGatewaySequence();

 private:
  ASN1ValuePtr ToValue() const;
  bool Decode(ByteView octets, const std::string& path);

  std::string name_;
  std::vector<CGatewayRecord> records_;
};

}  // namespace velafon
