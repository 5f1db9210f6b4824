/*
 * Builds the call list's menu by the number of selected calls: one call gets entries that fit its
 * own state, none gets entries for all calls, and several get entries for the selection.
 */
#include "app/main_window/call_menu.h"

#include "app/main_window/control_ids.h"
#include "call/protocol_call.h"
#include "media/multimedia_engine.h"

namespace velafon {
namespace {

constexpr MenuItem kSeparator;
constexpr MenuItem kJoin{"&Join to Conference", kCommandJoin};
constexpr MenuItem kExclude{"&Exclude from Conference", kCommandExclude};

// Works for a call that can no longer be found too: then only Hangup and Properties are offered.
std::vector<MenuItem> GetMenuOfOneCall(ProtocolId callId) {
  std::vector<MenuItem> items = {{"&Hangup", IDC_HANGUP}};
  const Ref<CMediaSession> media = GetMultimediaEngine().FindSession(callId);
  if (media && CMultimediaEngine::IsConferenceMode()) {
    // A started media session counts as being in the conference, so it can only be excluded, and
    // one that is not started can only join.
    items.push_back(media->IsStarted() ? kExclude : kJoin);
  }
  const CProtocolCall* call = CProtocolCall::FindCall(callId);
  if (call && call->CanHold()) {
    items.insert(items.end(), {kSeparator, {"H&old", kCommandHold}});
  } else if (call && call->CanResume()) {
    items.insert(items.end(), {kSeparator, {"&Resume", kCommandResume}});
  }
  items.insert(items.end(), {kSeparator, {"&Properties", kCommandProperties}});
  return items;
}

}  // namespace

std::vector<MenuItem> GetCallMenu(const std::vector<ProtocolId>& selected) {
  if (selected.size() == 1) {
    return GetMenuOfOneCall(selected.front());
  }
  std::vector<MenuItem> items;
  if (selected.empty()) {
    items = {{"&Hangup All", kCommandHangupAll},
             {"&Join All to Conference", kCommandJoinAll},
             {"&Exclude All from Conference", kCommandExcludeAll}};
  } else {
    items = {{"&Hangup selected", IDC_HANGUP}, kJoin, kExclude};
  }
  if (!CMultimediaEngine::IsConferenceMode()) {
    // Keeps the hangup entry alone, which must therefore stay first in both lists above.
    items.resize(1);
  }
  return items;
}

}  // namespace velafon
