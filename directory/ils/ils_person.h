#pragma once

#include "core/options.h"
#include "directory/ils/ils_attribute_list.h"

namespace velafon {

/// The attributes under which the user is published.
ILSAttributeList DescribeUser(const Options& options);

}  // namespace velafon
