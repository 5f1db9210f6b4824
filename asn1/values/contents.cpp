#include "asn1/values/contents.h"

#include "asn1/values/boolean.h"
#include "asn1/values/character_string.h"
#include "asn1/values/enumerated.h"
#include "asn1/values/integer.h"
#include "asn1/values/object_identifier.h"
#include "asn1/values/real.h"

namespace velafon {

bool SetValueNumber(ASN1TypeBase2* value, int32_t number) {
  if (auto* integer = dynamic_cast<ASN1Integer*>(value)) {
    integer->value = number;
  } else if (auto* boolean = dynamic_cast<ASN1Boolean*>(value)) {
    boolean->value = number != 0;
  } else if (auto* enumerated = dynamic_cast<ASN1Enumerated*>(value)) {
    enumerated->SetValue(number);
  } else {
    return false;
  }
  return true;
}

std::optional<int32_t> GetValueNumber(const ASN1TypeBase2* value) {
  if (const auto* integer = dynamic_cast<const ASN1Integer*>(value)) {
    return integer->value;
  }
  if (const auto* boolean = dynamic_cast<const ASN1Boolean*>(value)) {
    return boolean->value ? 1 : 0;
  }
  if (const auto* enumerated = dynamic_cast<const ASN1Enumerated*>(value)) {
    return enumerated->GetValue();
  }
  return std::nullopt;
}

bool SetValueReal(ASN1TypeBase2* value, double number) {
  auto* real = dynamic_cast<ASN1Real*>(value);
  if (real != nullptr) {
    real->value = number;
  }
  return real != nullptr;
}

bool SetValueText(ASN1TypeBase2* value, std::string_view text) {
  if (auto* string = dynamic_cast<ASN1KnownMultiplierCharacterString*>(value)) {
    string->SetText(text);
    return true;
  }
  auto* identifier = dynamic_cast<ASN1ObjectIdentifier*>(value);
  return identifier != nullptr && identifier->SetDottedText(text);
}

std::string GetValueText(const ASN1TypeBase2* value) {
  if (const auto* string = dynamic_cast<const ASN1KnownMultiplierCharacterString*>(value)) {
    return string->GetText();
  }
  const auto* identifier = dynamic_cast<const ASN1ObjectIdentifier*>(value);
  return identifier != nullptr ? identifier->GetDottedText() : "";
}

}  // namespace velafon
