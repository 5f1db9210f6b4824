#include "sip/message/headers/registry.h"

#include <array>

#include "platform/text.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/content_disposition.h"
#include "sip/message/headers/content_type.h"
#include "sip/message/headers/cseq.h"
#include "sip/message/headers/date.h"
#include "sip/message/headers/lists.h"
#include "sip/message/headers/numbers.h"
#include "sip/message/headers/option_tags.h"
#include "sip/message/headers/priority.h"
#include "sip/message/headers/products.h"
#include "sip/message/headers/retry_after.h"
#include "sip/message/headers/texts.h"
#include "sip/message/headers/via.h"

namespace velafon {
namespace {

using HeaderFactory = std::unique_ptr<CHeader> (*)();

template <class Header>
std::unique_ptr<CHeader> MakeHeader() {
  return std::make_unique<Header>();
}

template <class... Headers>
consteval std::array<HeaderFactory, kHeaderTypeCount> InitHeaderRegistry() {
  std::array<HeaderFactory, kHeaderTypeCount> factories{};
  ((factories[Headers::kType] = MakeHeader<Headers>), ...);
  return factories;
}

constexpr auto kFactories = InitHeaderRegistry<
    CHeaderAccept, CHeaderAcceptEncoding, CHeaderAcceptLanguage, CHeaderAlertInfo, CHeaderAllow,
    CHeaderCallID, CHeaderCallInfo, CHeaderContact, CHeaderContentDisposition,
    CHeaderContentEncoding, CHeaderContentLanguage, CHeaderContentLength, CHeaderContentType,
    CHeaderCSeq, CHeaderDate, CHeaderErrorInfo, CHeaderExpires, CHeaderFrom, CHeaderMaxForwards,
    CHeaderMIMEVersion, CHeaderOrganization, CHeaderPriority, CHeaderProxyRequire,
    CHeaderRecordRoute, CHeaderRequire, CHeaderRetryAfter, CHeaderRoute, CHeaderServer,
    CHeaderSubject, CHeaderSupported, CHeaderTimestamp, CHeaderTo, CHeaderUnsupported,
    CHeaderUserAgent, CHeaderVia, CHeaderWarning>();

}  // namespace

std::unique_ptr<CHeader> CreateHeader(ESIPHeaderType type) {
  const auto index = static_cast<size_t>(type);
  if (index >= kFactories.size() || kFactories[index] == nullptr) {
    return nullptr;
  }
  std::unique_ptr<CHeader> header = kFactories[index]();
  header->m_bKeepRaw = type == HDR_DATE || type == HDR_TIMESTAMP;
  return header;
}

std::unique_ptr<CHeader> CreateHeaderByName(std::string_view upperCaseName) {
  const auto type = FindHeaderType(upperCaseName);
  return type && upperCaseName == ToUpper(upperCaseName) ? CreateHeader(*type) : nullptr;
}

}  // namespace velafon
