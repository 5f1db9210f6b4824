#pragma once

#include <cstdint>

#include "asn1/wire/bit_input_stream.h"
#include "asn1/wire/bit_output_stream.h"
#include "asn1/wire/tag.h"

namespace velafon {

inline constexpr int32_t kBerIndefiniteLength = -1;

/// The identifier and length octets of a BER element (X.690 8.1).
struct ASN1BerHeader {
  ASN1Tag tag = 0;
  bool constructed = false;
  int32_t length = 0;

  bool IsIndefinite() const { return length == kBerIndefiniteLength; }
  bool IsEndOfContents() const { return *this == ASN1BerHeader{}; }
  bool operator==(const ASN1BerHeader&) const = default;
};

/// How BER input was malformed. Running out of input is no malformation.
enum class ASN1BerError : uint32_t {
  kNone = 0,
  kTagTooLarge = 1,
  kReservedLength = 2,
  kLengthTooLarge = 3,
  kWrongSegmentTag = 4,
  kMisplacedEndOfContents = 6,
  kIndefinitePrimitive = 7,
  kIntegerTooLarge = 11,
};

/// The stream from which values decode themselves in BER.
class ASN1BerInputStream : public ASN1BitInputStream {
 public:
  /// While it lives, the stream ends where the contents under a header with a definite length end.
  /// False when the stream does not hold that many octets.
  class Contents {
   public:
    Contents(ASN1BerInputStream& stream, const ASN1BerHeader& header);
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;
    ~Contents() { stream_.writePosition_ = outerEnd_; }

    explicit operator bool() const { return isWhole_; }

   private:
    ASN1BerInputStream& stream_;
    ASN1BitPosition outerEnd_;
    bool isWhole_;
  };

  using ASN1BitInputStream::ASN1BitInputStream;

  /// The last malformation met; the readers never clear it.
  ASN1BerError errorCode = ASN1BerError::kNone;
};

/// The stream into which values encode themselves in BER.
class ASN1BerOutputStream : public ASN1BitOutputStream {
 public:
  /// When false, SEQUENCE and list values use the indefinite length form.
  bool definiteLengths = false;
};

}  // namespace velafon
