#pragma once

#include "platform/bytes.h"

namespace velafon {

/// velafon.htp: HTML in UTF-8, in which each topic begins with `<h2><a name="...">Title</a></h2>`.
ByteView GetHelpPage();

}  // namespace velafon
