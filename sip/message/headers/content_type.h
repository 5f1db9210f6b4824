#pragma once

#include <string_view>

#include "sip/message/headers/header.h"
#include "sip/message/media_type.h"

namespace velafon {

/// Content-Type: the media type of the body (RFC 3261, 20.15).
class CHeaderContentType final : public ElementHeader<HDR_CONTENT_TYPE, CMediaType> {
 private:
  int ParseValue(std::string_view& value) override {
    return value.empty() ? ParseFailure("Empty Content-Type field:", value)
                         : ElementHeader::ParseValue(value);
  }
};

}  // namespace velafon
