/*
 * Puts a received RELEASE COMPLETE into words, drawing on the H.225.0 reason in its user
 * information and on its Q.931 cause. DescribeRelease joins the two, and the reason decides
 * whether the cause appears at all. No state is kept, so each text depends only on the message
 * passed in.
 */
#include "h323/call/release_text.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "h323/q931/elements.h"
#include "platform/text.h"

namespace velafon {
namespace {

/// In the order of H.225.0's ReleaseCompleteReason, with the additions of its later versions.
constexpr std::string_view kReasonTexts[] = {
    "there is not enough network bandwith for the call",
    "gatekeeper resources exhausted",
    "there is no transport path to the destination",
    "the called party did not accept your call",
    "invalid revision",
    "call rejected by called party's gatekeeper",
    "called party can not reach gatekeeper for admission",
    "gateway resources exhausted",
    "badFormatAddress",
    "call is dropping due to network crowding",
    "no address in AlternativeAddress",
    "undefined reason",
    "call has been deflected",
    "called party did not accept your call due to security reasons",
    "called party not registered on the gatekeeper",
    "caller is not registered on the gatekeeper",
    "new connection needed",
    "<non-standard reason>",
    "call dropped due to subsequent invitation to a conference",
};

}  // namespace

std::string GetReleaseCompleteReasonText(const Q931Message& message) {
  // Kept in a local because the reason below is a view into this tree.
  const ASN1ValuePtr information = GetUserInformation(message);
  const ASN1View reason = GetMessageBody(information)["releaseComplete"]["reason"];
  if (!reason) {
    return {};
  }
  // Being unsigned, the index needs only the upper bound check. The table covers 0 to 18, so 4
  // gives "invalid revision" and 19 is the first to get the numbered fallback.
  const auto index = static_cast<uint32_t>(reason.GetSelectedIndex());
  return index < std::size(kReasonTexts) ? std::string(kReasonTexts[index])
                                         : Format("<unknown RELEASE COMPLETE reason %lu>", index);
}

std::string GetCauseText(const Q931Message& message) {
  const Q931Cause cause = GetCause(message);
  return cause.valid ? CauseToText(cause) : "";
}

// A cause is told only behind a reason: alone, it is what every peer sends on any release.
std::string DescribeRelease(const Q931Message& message) {
  const std::string reason = GetReleaseCompleteReasonText(message);
  if (reason.empty()) {
    return {};
  }
  const std::string cause = GetCauseText(message);
  // A reason without a valid cause gives a single line with no newline at its end.
  return "Reason: " + reason + (cause.empty() ? "" : "\nCause: " + cause);
}

}  // namespace velafon
