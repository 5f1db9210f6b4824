#pragma once

#include "sip/message/headers/header.h"
#include "sip/message/option_tag.h"

namespace velafon {

using CHeaderAllow = ElementHeader<HDR_ALLOW, COptionTagList>;
using CHeaderProxyRequire = ElementHeader<HDR_PROXY_REQUIRE, COptionTagList>;
using CHeaderRequire = ElementHeader<HDR_REQUIRE, COptionTagList>;
using CHeaderSupported = ElementHeader<HDR_SUPPORTED, COptionTagList>;
using CHeaderUnsupported = ElementHeader<HDR_UNSUPPORTED, COptionTagList>;

}  // namespace velafon
