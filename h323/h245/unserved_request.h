#pragma once

#include "asn1/view.h"

namespace velafon {

/// The answer to a request of a kind that none of the phone's procedures serves, so that the peer
/// does not wait for one: the request's own reject where H.245 has one, else FunctionNotUnderstood.
/// Null for a message that is no request, or a request that a procedure serves.
ASN1ValuePtr CreateRefusal(ASN1View message);

/// FunctionNotUnderstood carrying a copy of a request, response or command.
ASN1ValuePtr CreateFunctionNotUnderstood(ASN1View message);

}  // namespace velafon
