#pragma once

#include <string_view>
#include <variant>

#include "tools/schema_converter/schema.h"

namespace velafon {

/// Reads one module in the part of X.680 that the run time supports, and checks that the run time
/// can encode all of it. A type written in place is named after its path, as in
/// "Setup-UUIE.conferenceGoal" and "AttributeList.__Element".
std::variant<Schema, SchemaError> ParseSchema(std::string_view text);

}  // namespace velafon
