#pragma once

#include <string_view>

#include "asn1/view.h"

namespace velafon {

/// The endpoint's answer to one of the gatekeeper's own requests: a RasMessage of the named
/// alternative, such as "disengageConfirm", that carries the request's sequence number, and for a
/// rejection its reason. `request` is the whole RasMessage.
ASN1ValuePtr BuildRASAnswer(ASN1View request, std::string_view alternative,
                            std::string_view rejectReason = {});

}  // namespace velafon
