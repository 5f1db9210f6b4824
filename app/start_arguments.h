#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "callcontrol/protocol_phone.h"
#include "core/command_line.h"
#include "core/options.h"

namespace velafon {

/// What the command line asks for. docs/command-line.md describes it.
struct StartArguments {
  /// "?", "h" or "help": nothing else was looked at.
  bool endAtOnce = false;
  uint32_t port = CProtocolPhone::kDefaultSignallingPort;
  /// Empty for no log file.
  std::string logFile;
  /// The free word, which is still to be checked, or the dial string of a callto: URL.
  std::string address;
  bool addressIsFreeWord = false;
  bool hangUpFirst = false;
};

struct CommandLineError {
  std::string message;
  /// The message ends in a question that offers help.
  bool offersHelp = false;
};

std::variant<StartArguments, CommandLineError> ReadStartArguments(const CommandLine& commandLine,
                                                                  const Options& options);

}  // namespace velafon
