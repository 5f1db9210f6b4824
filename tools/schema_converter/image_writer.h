#pragma once

#include "platform/bytes.h"
#include "tools/schema_converter/schema.h"

namespace velafon {

/// The "ABIN" image of a schema that has passed the checks.
Bytes WriteSchemaImage(const Schema& schema);

}  // namespace velafon
