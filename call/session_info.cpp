/*
 * Builds the texts that describe the other party from what the session holds.
 */
#include "call/session_info.h"

namespace velafon {

std::string SessionInfo::GetDisplayName() const {
  std::string name;
  if (!displayName.empty()) {
    name = displayName;
  } else if (!remoteName.empty()) {
    name = remoteName;
  } else if (!h323Aliases.empty()) {
    name = h323Aliases.front();
  } else if (!e164Numbers.empty()) {
    name = e164Numbers.front();
  } else {
    // The last resort; if this text is empty too, the return below gives the placeholder.
    name = remoteAddress.ToText();
  }
  return name.empty() ? "<unknown>" : name;
}

std::string SessionInfo::GetProgramText() const {
  // A version without a program name yields an empty text.
  return program.empty() || programVersion.empty() ? program
                                                   : program + " version " + programVersion;
}

bool IsSameProductPeer(const SessionInfo& session) {
  return session.program.find("Velafon") != std::string::npos;
}

}  // namespace velafon
