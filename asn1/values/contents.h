#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asn1/types/type_info.h"

// The contents of simple values, whatever their class. The value may be null; the setters return
// false, and the getters nothing, when it is or when it cannot hold such contents.

namespace velafon {

/// INTEGER, ENUMERATED and BOOLEAN.
bool SetValueNumber(ASN1TypeBase2* value, int32_t number);
std::optional<int32_t> GetValueNumber(const ASN1TypeBase2* value);

bool SetValueReal(ASN1TypeBase2* value, double number);

/// A string takes one code for each UTF-16 unit of the UTF-8 text, an OBJECT IDENTIFIER takes
/// dotted text.
bool SetValueText(ASN1TypeBase2* value, std::string_view text);
std::string GetValueText(const ASN1TypeBase2* value);

}  // namespace velafon
