/*
 * Ends the stream where a definite length ends; an indefinite length, or one that does not fit,
 * leaves the end alone.
 */
#include "asn1/wire/ber_stream.h"

namespace velafon {

ASN1BerInputStream::Contents::Contents(ASN1BerInputStream& stream, const ASN1BerHeader& header)
    : stream_(stream), outerEnd_(stream.writePosition_), isWhole_(header.IsIndefinite()) {
  const auto length = static_cast<size_t>(header.length);
  if (header.length >= 0 && length <= stream.GetOctetsLeft()) {
    stream.writePosition_ = stream.readPosition_ + length * 8;
    isWhole_ = true;
  }
}

}  // namespace velafon
