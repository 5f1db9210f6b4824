/*
 * Composes the texts about a call from its session data, leaving out the parts that the session
 * does not have.
 */
#include "app/main_window/call_texts.h"

#include <string_view>
#include <vector>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

// The names "a" and "b" under the title "Phone(s)" give: Phone(s): "a", "b". Without names the
// title goes too.
std::string ListNames(std::string_view title, const std::vector<std::string>& names) {
  return names.empty() ? std::string() : Format("%s: \"%s\"", title, Join(names, "\", \""));
}

std::string GetOriginLine(const SessionInfo& session) {
  std::string line =
      ListNames("Alias(es)", session.h323Aliases) + ListNames("Phone(s)", session.e164Numbers);
  // An address of 0 means that none is known. The wording depends on whether names come before it,
  // and a caller with neither names nor an address gets an empty line.
  if (session.remoteAddress.address != 0) {
    line += line.empty() ? "From IP address " : " from ";
    line += session.remoteAddress.ToTextWithPort();
  }
  return line;
}

}  // namespace

std::array<std::string, 3> GetCallerLines(const SessionInfo& session) {
  return {Format("Incoming call from %s", session.GetDisplayName()), GetOriginLine(session),
          Format("%s session using %s", session.sessionType, session.GetProgramText())};
}

std::string GetPropertiesText(const SessionInfo& session) {
  return Format(
      "Session ID: %lu\nSession Type: %s\nCall Type: %s\nDirection: %s\nAddress: %s\n"
      "Respondent: %s\nProgram: %s\nProgram version: %s\nStatus: %s",
      session.sessionId, session.sessionType, session.callType,
      session.incoming ? "Incoming" : "Outgoing", session.remoteAddress.ToTextWithPort(),
      session.GetDisplayName(), session.GetProgramText(), session.programVersion, session.status);
}

std::string GetEndText(const EndReason& reason) {
  if (reason.code == EndReason::kNone) {
    return {};
  }
  return reason.details.empty() ? reason.text : reason.text + '\n' + reason.details;
}

// Both signs are needed: an H.323 session, and a program whose name contains "GW" anywhere, in
// capitals.
bool IsGatewayPeer(const SessionInfo& session) {
  return session.sessionType.find(kSessionTypeH323) != std::string::npos &&
         session.program.find("GW") != std::string::npos;
}

}  // namespace velafon
