#pragma once

#include "sip/message/content_coding.h"
#include "sip/message/generic_parameters.h"
#include "sip/message/headers/header.h"
#include "sip/message/info_uri.h"
#include "sip/message/language.h"
#include "sip/message/media_range.h"
#include "sip/message/warning_value.h"

namespace velafon {

/// A header that is nothing but its list.
template <ESIPHeaderType Type, class List, EmptyValue Empty>
class ListHeader final : public ElementHeader<ListHeader<Type, List, Empty>, Type, List, Empty> {
 public:
  bool IsEmpty() const { return this->m_value.IsEmpty(); }
};

using CHeaderAccept = ListHeader<HDR_ACCEPT, CMediaRangeList, EmptyValue::kAccepted>;
using CHeaderAcceptEncoding = ListHeader<HDR_ACCEPT_ENCODING, CEncodingList, EmptyValue::kAccepted>;
using CHeaderAcceptLanguage = ListHeader<HDR_ACCEPT_LANGUAGE, CLanguageList, EmptyValue::kAccepted>;
using CHeaderAlertInfo = ListHeader<HDR_ALERT_INFO, CInfoURIList, EmptyValue::kAccepted>;
using CHeaderCallInfo = ListHeader<HDR_CALL_INFO, CGenericParameters, EmptyValue::kAccepted>;
using CHeaderContentEncoding =
    ListHeader<HDR_CONTENT_ENCODING, CContentCodingList, EmptyValue::kRefused>;
using CHeaderContentLanguage =
    ListHeader<HDR_CONTENT_LANGUAGE, CLanguageTagList, EmptyValue::kRefused>;
using CHeaderErrorInfo = ListHeader<HDR_ERROR_INFO, CInfoURIList, EmptyValue::kAccepted>;
using CHeaderWarning = ListHeader<HDR_WARNING, CWarningValueList, EmptyValue::kRefused>;

}  // namespace velafon
