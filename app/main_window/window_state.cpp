/*
 * Carries the main window's position, mode, logger flag and respondent history between the profile
 * and a WindowState. Load and Save must agree on sections, keys and the numbering from
 * GetEntryName, or a saved value is not found again.
 */
#include "app/main_window/window_state.h"

#include <algorithm>
#include <utility>

#include "core/format.h"
#include "core/profile.h"

namespace velafon {
namespace {

constexpr std::string_view kWindow = "Window";
constexpr std::string_view kLogger = "Logger";
constexpr std::string_view kRespondents = "Respondents";

/// Each entry costs a look-up, so a damaged count must not be believed.
constexpr int kMaxHistory = 1000;

std::string GetEntryName(int position) {
  return Format("Address%d", position);
}

}  // namespace

WindowState WindowState::Load() {
  WindowState state{
      .corner = {GetProfileInt(kWindow, "Left", 0), GetProfileInt(kWindow, "Top", 0)},
      .mode = GetProfileInt(kWindow, "Mode", -1),
      .showLogger = GetProfileInt(kLogger, "ShowLogger", 0) != 0,
      .selected = GetProfileString(kRespondents, "Selected"),
  };
  // A negative count passes through min unchanged, and the loop then does not run at all.
  const int count = std::min(GetProfileInt(kRespondents, "Items", 0), kMaxHistory);
  for (int i = 0; i < count; ++i) {
    // Empty entries are dropped, so the history can be shorter than Items: with Items at 3 and
    // Address1 empty, two are loaded.
    if (std::string entry = GetProfileString(kRespondents, GetEntryName(i)); !entry.empty()) {
      state.history.push_back(std::move(entry));
    }
  }
  return state;
}

bool WindowState::Save() const {
  ProfileUpdate update;
  update.WriteInt(kWindow, "Left", corner.x());
  update.WriteInt(kWindow, "Top", corner.y());
  update.WriteInt(kWindow, "Mode", mode);
  update.WriteInt(kLogger, "ShowLogger", showLogger);
  if (showLogger) {
    for (const std::string_view edge : {"Left", "Top", "Right", "Bottom"}) {
      update.WriteInt(kLogger, edge, 0);
    }
  }
  int count = 0;
  for (const std::string& entry : history) {
    update.WriteString(kRespondents, GetEntryName(count++), entry);
  }
  update.WriteString(kRespondents, "Selected", selected);
  // Load stops at this count, so higher-numbered entries from a longer history are not read back.
  update.WriteInt(kRespondents, "Items", count);
  return update.Commit();
}

}  // namespace velafon
