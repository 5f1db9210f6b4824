#include "app/start_arguments.h"

#include <string_view>

#include "callcontrol/callto_url.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

using Error = std::optional<CommandLineError>;

constexpr std::string_view kValidSwitches[] = {"lf", "p", "callto", "d", "?", "h", "help"};
constexpr std::string_view kCallToScheme = "callto:";

bool Has(const CommandLine& commandLine, std::string_view name) {
  return commandLine.FindSwitch(name, true) != nullptr;
}

/// Nothing without the switch; empty unless it has exactly one value.
std::optional<std::string_view> FindValue(const CommandLine& commandLine, std::string_view name) {
  const CommandLine::Switch* found = commandLine.FindSwitch(name, true);
  if (!found) {
    return std::nullopt;
  }
  return found->values.size() == 1 ? found->values.front() : std::string_view();
}

Error CheckWords(const CommandLine& commandLine) {
  const std::optional<std::string> unknown = commandLine.FindUnknownSwitch(kValidSwitches);
  if (!unknown && commandLine.GetFreeArguments().size() <= 1) {
    return std::nullopt;
  }
  const std::string fault = unknown ? Format("Invalid key %s specified.\n", *unknown)
                                    : "Invalid command line parameters.\n";
  return CommandLineError{
      fault + "Do you want to open Velafon command line parameters reference?\n", true};
}

Error ReadPort(const CommandLine& commandLine, StartArguments& arguments) {
  if (std::optional<std::string_view> value = FindValue(commandLine, "p")) {
    arguments.port = ConsumeNumber<uint16_t>(*value).value_or(0);
  }
  if (arguments.port == 0) {
    return CommandLineError{"Invalid parameter /p specified. Use /p <portNumber>"};
  }
  return std::nullopt;
}

Error ReadLogFile(const CommandLine& commandLine, const std::string& folder,
                  StartArguments& arguments) {
  const std::optional<std::string_view> value = FindValue(commandLine, "lf");
  if (value && value->empty()) {
    return CommandLineError{"Invalid parameter /lf specified. Use /lf <logFileName>"};
  }
  if (value) {
    arguments.logFile = *value;
  } else if (!folder.empty()) {
    arguments.logFile = folder + (folder.ends_with('/') ? "" : "/") + "Velafon.log";
  }
  return std::nullopt;
}

Error ReadCallTo(const CommandLine& commandLine, const Options& options,
                 StartArguments& arguments) {
  std::optional<std::string_view> value = FindValue(commandLine, "callto");
  if (!value) {
    return std::nullopt;
  }
  if (value->empty()) {
    return CommandLineError{"Invalid parameter /callto specified. Use /callto <calltoURL>"};
  }
  if (arguments.addressIsFreeWord) {
    return CommandLineError{
        "Parameter /callto can not be used simultaneously with Address parameter. Use only one of "
        "them."};
  }
  if (StartsWithNoCase(*value, kCallToScheme)) {
    value->remove_prefix(kCallToScheme.size());
  }
  CCallToURL url;
  if (url.Parse(*value)) {
    arguments.address = url.GetDialString(
        {.gateway = options.UseGateway ? options.GatewayAddress.ToText() : std::string(),
         .useGatekeeper = options.UseGatekeeper});
  }
  if (url.GetError() != CCallToURL::kNoError) {
    return CommandLineError{Format("Invalid /callto parameter specified\nError(%d): %s",
                                   url.GetError(), CCallToURL::GetErrorText(url.GetError()))};
  }
  arguments.hangUpFirst |= url.IsHangupRequest();
  return std::nullopt;
}

}  // namespace

std::variant<StartArguments, CommandLineError> ReadStartArguments(const CommandLine& commandLine,
                                                                  const Options& options) {
  if (Error error = CheckWords(commandLine)) {
    return *error;
  }
  if (Has(commandLine, "?") || Has(commandLine, "h") || Has(commandLine, "help")) {
    return StartArguments{.endAtOnce = true};
  }
  StartArguments arguments{.hangUpFirst = Has(commandLine, "d")};
  if (!commandLine.GetFreeArguments().empty()) {
    arguments.address = commandLine.GetFreeArguments().front();
    arguments.addressIsFreeWord = true;
  }
  for (const Error& error :
       {ReadPort(commandLine, arguments), ReadLogFile(commandLine, options.LogsDir, arguments),
        ReadCallTo(commandLine, options, arguments)}) {
    if (error) {
      return *error;
    }
  }
  return arguments;
}

}  // namespace velafon
