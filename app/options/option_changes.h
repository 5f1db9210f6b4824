#pragma once

// What follows from the user's changes to the options, apart from any window.

#include <string_view>
#include <vector>

#include "app/desktop/message_box.h"
#include "core/options.h"

namespace velafon {

struct OptionCorrection {
  std::string_view message;
  MessageIcon icon = MessageIcon::kNone;
};

/// Switches off each service whose settings cannot work, and says what to tell the user.
std::vector<OptionCorrection> CorrectOptions(Options& options);

/// The work that takes the phone from one set of options to another.
struct OptionChanges {
  bool operator==(const OptionChanges&) const = default;

  bool unregisterGatekeeper = false;
  bool registerGatekeeper = false;
  bool skinOff = false;
  bool skinLoad = false;
  bool audioRestart = false;
  bool directoryLogOff = false;
  bool directoryLogOn = false;
};

OptionChanges CompareOptions(const Options& before, const Options& after);

/// Each takes its settings from the live options. A failure of the directory is only logged.
void ApplyReregistrationOptions();
void ApplyDirectoryOptions(const OptionChanges& changes);

}  // namespace velafon
