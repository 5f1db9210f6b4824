#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velafon {

/// The header types, in alphabetical order. The codes 0, 6, 21 and 24 are not in use.
enum ESIPHeaderType : int {
  HDR_ACCEPT = 1,
  HDR_ACCEPT_ENCODING = 2,
  HDR_ACCEPT_LANGUAGE = 3,
  HDR_ALERT_INFO = 4,
  HDR_ALLOW = 5,
  HDR_CALL_ID = 7,
  HDR_CALL_INFO = 8,
  HDR_CONTACT = 9,
  HDR_CONTENT_DISPOSITION = 10,
  HDR_CONTENT_ENCODING = 11,
  HDR_CONTENT_LANGUAGE = 12,
  HDR_CONTENT_LENGTH = 13,
  HDR_CONTENT_TYPE = 14,
  HDR_CSEQ = 15,
  HDR_DATE = 16,
  HDR_ENCRYPTION = 17,
  HDR_ERROR_INFO = 18,
  HDR_EXPIRES = 19,
  HDR_FROM = 20,
  HDR_MAX_FORWARDS = 22,
  HDR_MIME_VERSION = 23,
  HDR_ORGANIZATION = 25,
  HDR_PRIORITY = 26,
  HDR_PROXY_AUTHENTICATE = 27,
  HDR_PROXY_AUTHORIZATION = 28,
  HDR_PROXY_REQUIRE = 29,
  HDR_RECORD_ROUTE = 30,
  HDR_REQUIRE = 31,
  HDR_RESPONSE_KEY = 32,
  HDR_RETRY_AFTER = 33,
  HDR_ROUTE = 34,
  HDR_SERVER = 35,
  HDR_SUBJECT = 36,
  HDR_SUPPORTED = 37,
  HDR_TIMESTAMP = 38,
  HDR_TO = 39,
  HDR_UNSUPPORTED = 40,
  HDR_USER_AGENT = 41,
  HDR_VIA = 42,
  HDR_WARNING = 43,
  HDR_WWW_AUTHENTICATE = 44,
};

/// The size of a table that is indexed by header type.
inline constexpr int kHeaderTypeCount = HDR_WWW_AUTHENTICATE + 1;

/// The messages in which a header may stand; general and entity headers may stand in all.
enum EHeaderCategory { HDRCAT_GENERAL, HDRCAT_REQUEST, HDRCAT_RESPONSE, HDRCAT_ENTITY };

EHeaderCategory GetHeaderCategory(ESIPHeaderType type);

/// The long name with its colon, such as "Via:"; empty for an unused code, "XXX" out of range.
std::string GetHeaderName(int type);

/// The compact name with its colon, such as "v:", or else the long one; "x" out of range.
std::string GetCompactHeaderName(int type);

/// The type with that long or compact name, in any letter case and without the colon.
std::optional<ESIPHeaderType> FindHeaderType(std::string_view name);

}  // namespace velafon
