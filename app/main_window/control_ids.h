#pragma once

namespace velafon {

/// Skins name the main window's controls by these numbers. A button's is also its command.
enum PhoneControlId : int {
  IDC_EXIT = 3,
  IDHELP = 9,
  IDC_ADDRESS = 1000,
  IDC_LOST = 1001,
  IDC_ORDER = 1002,
  IDC_WAVEIN = 1003,
  IDC_WAVEOUT = 1004,
  IDC_DIAL = 1005,
  IDC_HANGUP = 1006,
  IDC_OPTIONS = 1007,
  IDC_ACCEPT = 1008,
  IDC_IGNORE = 1009,
  IDC_SPK = 1010,
  IDC_MUTE = 1016,
  IDC_DIGITSFRAME = 1019,
  /// The keys follow in the order of kDialPadKeys.
  IDC_DIGIT_1 = 1027,
  IDC_DIGIT_0 = 1036,
  IDC_ASTERISK = 1037,
  IDC_GRATE = 1038,
  IDC_STATUS = 1052,
  IDC_MINIMIZE = 1066,
  IDC_CLOSE_PHONE = 1068,
  IDC_MODE_NEXT = 1070,
  IDC_MODE_PREV = 1071,
  IDC_STATIC_ADDRESS = 1074,
  IDC_STATIC_STATUS = 1075,
  IDC_STATIC_INPUT = 1076,
  IDC_STATIC_OUTPUT = 1077,
  IDC_STATIC_LOST = 1078,
  IDC_STATIC_ORDER = 1079,
  IDC_RESPONDENTS = 1080,
  IDC_SPEAK = 1081,
  IDC_STATIC_MIC = 1085,
  IDC_STATIC_SPK = 1086,
  IDC_ADDRESSBOOK = 1087,
  IDC_BACKSPACE = 1210,
};

/// The commands of the call list's menu and the tray menu.
enum PhoneCommand : int {
  kCommandProperties = 1091,
  kCommandExclude = 1190,
  kCommandExcludeAll = 1191,
  kCommandJoin = 1192,
  kCommandJoinAll = 1193,
  kCommandHangupAll = 1194,
  kCommandHold = 1258,
  kCommandResume = 1259,
  kCommandClose = 32771,
  kCommandRestore = 32772,
  kCommandShowLogger = 32773,
  kCommandDoNotDisturb = 32774,
  kCommandOptions = 32775,
  kCommandExit = 32776,
  kCommandAddressBook = 32779,
  kCommandMinimize = 32780,
  kCommandMaximize = 32781,
};

}  // namespace velafon
