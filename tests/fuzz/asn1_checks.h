#pragma once

#include <cstdlib>
#include <optional>

#include "asn1/view.h"

namespace velafon::test {

/// A decoded value must survive all that the stacks do with one, and whatever it encodes to must
/// decode and then encode to the same.
template <typename Encode, typename Decode>
void CheckDecodedValue(ASN1View value, Encode encode, Decode decode) {
  value.IsValid();
  value.Print();
  const std::optional<Bytes> octets = encode(value.Clone());
  if (octets && encode(decode(*octets)) != octets) {
    std::abort();
  }
}

}  // namespace velafon::test
