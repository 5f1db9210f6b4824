#pragma once

#include <string_view>
#include <vector>

#include "asn1/types/type_info.h"

namespace velafon::test {

/// Valid values of a type that between them use every component and alternative that it can hold,
/// at any depth, followed by some with components left out at random. They are the same every time.
std::vector<ASN1ValuePtr> MakeSampleValues(std::string_view moduleName, std::string_view typeName);

}  // namespace velafon::test
