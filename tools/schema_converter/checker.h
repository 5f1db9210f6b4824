#pragma once

#include <optional>

#include "tools/schema_converter/schema.h"

namespace velafon {

/// The first thing in the schema that is unsound, or that the run time could not encode.
std::optional<SchemaError> CheckSchema(const Schema& schema);

}  // namespace velafon
