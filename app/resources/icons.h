#pragma once

// The icons are drawn from shapes, so that they are sharp at any size and density.

#include <QIcon>

namespace velafon {

/// The images of the call list.
enum class CallImage {
  kOtherProgram = 0,
  kSameProduct = 1,
  kNetMeeting = 2,
  kGateway = 4,
  kIncomingAudio = 5,
  kOutgoingAudio = 6,
};

/// What a message box shows beside its text.
enum class Sign { kInformation, kQuestion, kWarning, kStop };

/// For windows and the tray.
QIcon GetProgramIcon();
QIcon GetCallIcon(CallImage image);
QIcon GetSignIcon(Sign sign);

}  // namespace velafon
