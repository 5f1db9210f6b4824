#pragma once

#include "sip/message/content_coding.h"
#include "sip/message/generic_parameters.h"
#include "sip/message/headers/header.h"
#include "sip/message/info_uri.h"
#include "sip/message/language.h"
#include "sip/message/media_range.h"
#include "sip/message/warning_value.h"

namespace velafon {

using CHeaderAccept = ElementHeader<HDR_ACCEPT, CMediaRangeList, EmptyValue::kAccepted>;
using CHeaderAcceptEncoding =
    ElementHeader<HDR_ACCEPT_ENCODING, CEncodingList, EmptyValue::kAccepted>;
using CHeaderAcceptLanguage =
    ElementHeader<HDR_ACCEPT_LANGUAGE, CLanguageList, EmptyValue::kAccepted>;
using CHeaderAlertInfo = ElementHeader<HDR_ALERT_INFO, CInfoURIList, EmptyValue::kAccepted>;
using CHeaderCallInfo = ElementHeader<HDR_CALL_INFO, CGenericParameters, EmptyValue::kAccepted>;
using CHeaderContentEncoding = ElementHeader<HDR_CONTENT_ENCODING, CContentCodingList>;
using CHeaderContentLanguage = ElementHeader<HDR_CONTENT_LANGUAGE, CLanguageTagList>;
using CHeaderErrorInfo = ElementHeader<HDR_ERROR_INFO, CInfoURIList, EmptyValue::kAccepted>;
using CHeaderWarning = ElementHeader<HDR_WARNING, CWarningValueList>;

}  // namespace velafon
