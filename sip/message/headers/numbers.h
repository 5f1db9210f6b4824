#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/headers/header.h"

namespace velafon {

/// Content-Length: the bytes of the body. It frames the message, so nothing may follow the number.
class CHeaderContentLength final : public TypedHeader<HDR_CONTENT_LENGTH> {
 public:
  std::string Encode() const override { return std::to_string(m_nLength); }

  uint32_t m_nLength = 0;

 private:
  int ParseValue(std::string_view& value) override;
};

/// Expires, in seconds; the date that RFC 2543 allowed is refused.
class CHeaderExpires final : public TypedHeader<HDR_EXPIRES> {
 public:
  std::string Encode() const override { return std::to_string(m_nSeconds); }

  uint32_t m_nSeconds = 0;

 private:
  int ParseValue(std::string_view& value) override;
};

/// Max-Forwards: the hops that a request may still take.
class CHeaderMaxForwards final : public TypedHeader<HDR_MAX_FORWARDS> {
 public:
  std::string Encode() const override { return std::to_string(m_nHops); }

  uint32_t m_nHops = 0;

 private:
  int ParseValue(std::string_view& value) override;
};

/// MIME-Version: two numbers with a point between them.
class CHeaderMIMEVersion final : public TypedHeader<HDR_MIME_VERSION> {
 public:
  std::string Encode() const override;

  uint32_t m_nMajor = 0;
  uint32_t m_nMinor = 0;

 private:
  int ParseValue(std::string_view& value) override;
};

}  // namespace velafon
