#include "sip/message/headers/header_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/text.h"

namespace velafon {
namespace {

struct HeaderRow {
  ESIPHeaderType type;
  EHeaderCategory category;
  std::string_view name;
  std::string_view compactName = {};
};

constexpr HeaderRow kHeaderRows[] = {
    {HDR_ACCEPT, HDRCAT_GENERAL, "Accept"},
    {HDR_ACCEPT_ENCODING, HDRCAT_GENERAL, "Accept-Encoding"},
    {HDR_ACCEPT_LANGUAGE, HDRCAT_GENERAL, "Accept-Language"},
    {HDR_ALERT_INFO, HDRCAT_REQUEST, "Alert-Info"},
    {HDR_ALLOW, HDRCAT_ENTITY, "Allow"},
    {HDR_CALL_ID, HDRCAT_GENERAL, "Call-ID", "i"},
    {HDR_CALL_INFO, HDRCAT_GENERAL, "Call-Info"},
    {HDR_CONTACT, HDRCAT_GENERAL, "Contact", "m"},
    {HDR_CONTENT_DISPOSITION, HDRCAT_ENTITY, "Content-Disposition"},
    {HDR_CONTENT_ENCODING, HDRCAT_ENTITY, "Content-Encoding", "e"},
    {HDR_CONTENT_LANGUAGE, HDRCAT_ENTITY, "Content-Language"},
    {HDR_CONTENT_LENGTH, HDRCAT_ENTITY, "Content-Length", "l"},
    {HDR_CONTENT_TYPE, HDRCAT_ENTITY, "Content-Type", "c"},
    {HDR_CSEQ, HDRCAT_GENERAL, "CSeq"},
    {HDR_DATE, HDRCAT_GENERAL, "Date"},
    {HDR_ENCRYPTION, HDRCAT_GENERAL, "Encryption"},
    {HDR_ERROR_INFO, HDRCAT_RESPONSE, "Error-Info"},
    {HDR_EXPIRES, HDRCAT_ENTITY, "Expires"},
    {HDR_FROM, HDRCAT_GENERAL, "From", "f"},
    {HDR_MAX_FORWARDS, HDRCAT_REQUEST, "Max-Forwards"},
    {HDR_MIME_VERSION, HDRCAT_GENERAL, "MIME-Version"},
    {HDR_ORGANIZATION, HDRCAT_GENERAL, "Organization"},
    {HDR_PRIORITY, HDRCAT_REQUEST, "Priority"},
    {HDR_PROXY_AUTHENTICATE, HDRCAT_RESPONSE, "Proxy-Authenticate"},
    {HDR_PROXY_AUTHORIZATION, HDRCAT_REQUEST, "Proxy-Authorization"},
    {HDR_PROXY_REQUIRE, HDRCAT_REQUEST, "Proxy-Require"},
    {HDR_RECORD_ROUTE, HDRCAT_GENERAL, "Record-Route"},
    {HDR_REQUIRE, HDRCAT_GENERAL, "Require"},
    {HDR_RESPONSE_KEY, HDRCAT_REQUEST, "Response-Key"},
    {HDR_RETRY_AFTER, HDRCAT_ENTITY, "Retry-After"},
    {HDR_ROUTE, HDRCAT_REQUEST, "Route"},
    {HDR_SERVER, HDRCAT_RESPONSE, "Server"},
    {HDR_SUBJECT, HDRCAT_REQUEST, "Subject", "s"},
    {HDR_SUPPORTED, HDRCAT_GENERAL, "Supported", "k"},
    {HDR_TIMESTAMP, HDRCAT_GENERAL, "Timestamp"},
    {HDR_TO, HDRCAT_GENERAL, "To", "t"},
    {HDR_UNSUPPORTED, HDRCAT_RESPONSE, "Unsupported"},
    {HDR_USER_AGENT, HDRCAT_GENERAL, "User-Agent"},
    {HDR_VIA, HDRCAT_GENERAL, "Via", "v"},
    {HDR_WARNING, HDRCAT_RESPONSE, "Warning"},
    {HDR_WWW_AUTHENTICATE, HDRCAT_RESPONSE, "WWW-Authenticate"},
};

bool IsInRange(int type) {
  return type >= 0 && type < kHeaderTypeCount;
}

/// The row of each type, by its code; null for the unused codes.
constexpr auto kRowOfType = [] {
  std::array<const HeaderRow*, kHeaderTypeCount> rows{};
  for (const HeaderRow& row : kHeaderRows) {
    rows[row.type] = &row;
  }
  return rows;
}();

const HeaderRow* FindRow(int type) {
  return IsInRange(type) ? kRowOfType[type] : nullptr;
}

/// Hashes a name as if it were spelled in lower case (FNV-1a).
struct NoCaseHash {
  size_t operator()(std::string_view name) const {
    constexpr uint64_t kOffsetBasis = 14695981039346656037U;
    constexpr uint64_t kPrime = 1099511628211U;
    uint64_t hash = kOffsetBasis;
    for (const char c : name) {
      hash = (hash ^ static_cast<unsigned char>(ToLower(c))) * kPrime;
    }
    return hash;
  }
};

struct NoCaseEqual {
  bool operator()(std::string_view first, std::string_view second) const {
    return EqualsNoCase(first, second);
  }
};

}  // namespace

EHeaderCategory GetHeaderCategory(ESIPHeaderType type) {
  const HeaderRow* row = FindRow(type);
  return row != nullptr ? row->category : HDRCAT_GENERAL;
}

std::string GetHeaderName(int type) {
  if (const HeaderRow* row = FindRow(type)) {
    return std::string(row->name) + ':';
  }
  return IsInRange(type) ? "" : "XXX";
}

std::string GetCompactHeaderName(int type) {
  if (const HeaderRow* row = FindRow(type); row != nullptr && !row->compactName.empty()) {
    return std::string(row->compactName) + ':';
  }
  return IsInRange(type) ? GetHeaderName(type) : "x";
}

std::optional<ESIPHeaderType> FindHeaderType(std::string_view name) {
  // Each message asks for a dozen names, so they are looked up rather than searched for. A long
  // name is never one letter long, and a compact name always is.
  using TypeOfName = std::unordered_map<std::string_view, ESIPHeaderType, NoCaseHash, NoCaseEqual>;
  static const TypeOfName kTypeOfName = [] {
    TypeOfName types;
    for (const HeaderRow& row : kHeaderRows) {
      types.emplace(row.name, row.type);
      if (!row.compactName.empty()) {
        types.emplace(row.compactName, row.type);
      }
    }
    return types;
  }();
  const auto found = kTypeOfName.find(name);
  return found == kTypeOfName.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace velafon
