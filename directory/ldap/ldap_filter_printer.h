#pragma once

#include <string>

#include "asn1/view.h"

namespace velafon {

/// The text that LDAPFilterReader reads as the same filter.
std::string PrintLDAPFilter(ASN1View filter);

}  // namespace velafon
