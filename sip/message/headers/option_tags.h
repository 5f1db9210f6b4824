#pragma once

#include "sip/message/headers/header.h"
#include "sip/message/option_tag.h"

namespace velafon {

/// A header whose value is a list of option tags, or for Allow of method names.
template <ESIPHeaderType Type>
class OptionTagHeader final : public ElementHeader<OptionTagHeader<Type>, Type, COptionTagList> {};

using CHeaderAllow = OptionTagHeader<HDR_ALLOW>;
using CHeaderProxyRequire = OptionTagHeader<HDR_PROXY_REQUIRE>;
using CHeaderRequire = OptionTagHeader<HDR_REQUIRE>;
using CHeaderSupported = OptionTagHeader<HDR_SUPPORTED>;
using CHeaderUnsupported = OptionTagHeader<HDR_UNSUPPORTED>;

}  // namespace velafon
