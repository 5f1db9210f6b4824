/*
 * Works out what a change of options means for the running phone. CorrectOptions clears the use
 * flags of services that lack needed settings, CompareOptions turns two sets of options into a
 * list of work, and the Apply functions carry out the re-registration and directory parts on the
 * live options. CompareOptions goes by the use flags, so a service that was switched off by a
 * correction counts as off.
 */
#include "app/options/option_changes.h"

#include <tuple>

#include "app/main_window/app_log.h"
#include "core/log_colors.h"
#include "directory/ils/ils_registration_controller.h"
#include "h323/ras/ras_client.h"
#include "platform/text.h"

namespace velafon {
namespace {

// Needs a gatekeeper address, at least one non-empty name out of account and phone, and at least
// one of the two use flags.
bool HasGatekeeperData(const Options& options) {
  return options.GatekeeperAddress.address != 0 &&
         !(options.GatekeeperAccount.empty() && options.GatekeeperPhone.empty()) &&
         (options.UseGatekeeperAccount || options.UseGatekeeperPhone);
}

auto GetGatekeeperData(const Options& options) {
  // The host address counts only while it is in use. Otherwise a blank one stands in on both
  // sides, so changing an unused address does not cause a new registration.
  const IPAddressPort host = options.UseSelectedHostAddress ? options.HostAddress : IPAddressPort();
  return std::tuple(options.GatekeeperAddress, options.GatekeeperPassword,
                    options.UseGatekeeperAccount, options.GatekeeperAccount,
                    options.UseGatekeeperPhone, options.GatekeeperPhone,
                    options.UseSelectedHostAddress, host);
}

auto GetDirectoryData(const Options& options) {
  // The server name is compared in lower case, so a change of case alone does not log the user off
  // and on again.
  return std::tuple(options.UseSelectedHostAddress, options.HostAddress,
                    ToLower(options.ServerAddress), options.ServerPort, options.UserCategory,
                    options.DontList, options.NameFirst, options.NameLast, options.Email,
                    options.Location, options.Comments);
}

auto GetAudioData(const Options& options) {
  // The tie holds references into the options, so it must be compared while they are alive; the
  // other two helpers return copies.
  return std::tie(options.UseDirectSound, options.AudioPlayback, options.AudioRecording);
}

// Writes the start of the sentence; the caller goes on with what failed and the controller's error
// text.
LogStream LogDirectoryFailure() {
  LogStream log = LogApp(LogLevel::kError);
  log << Red("ILS Error") << ": failed to ";
  return log;
}

}  // namespace

std::vector<OptionCorrection> CorrectOptions(Options& options) {
  std::vector<OptionCorrection> corrections;
  // Reports one cause for each service. Once the flag is cleared, later checks of the same flag do
  // nothing: a proxy with neither address nor port yields only the message about the address.
  const auto require = [&corrections](bool& used, bool possible, OptionCorrection correction) {
    if (used && !possible) {
      used = false;
      corrections.push_back(correction);
    }
  };
  require(options.UseGateway, options.GatewayAddress.address != 0,
          {"Gateway usage disabled: specified Gateway address is not a valid IP address"});
  require(options.UseGatekeeper, HasGatekeeperData(options),
          {"Gatekeeper usage disabled: invalid calling parameters specified"});
  require(options.UseOutboundProxy, options.ProxyAddress.address != 0,
          {"Proxy usage disabled: specified Proxy address is not a valid IP address"});
  require(options.UseOutboundProxy, options.ProxyPort != 0,
          {"Proxy usage disabled: Proxy port is not specified"});
  require(
      options.UseILS, !Trim(options.ServerAddress).empty(),
      {"ILS usage disabled: ILS directory server address is not specified", MessageIcon::kError});
  require(options.UseILS, !options.Email.empty(),
          {"ILS usage disabled: empty e-mail address specified", MessageIcon::kError});
  // Done even when the proxy is off, so that the address and the separate port option agree.
  options.ProxyAddress.port = static_cast<uint32_t>(options.ProxyPort);
  return corrections;
}

OptionChanges CompareOptions(const Options& before, const Options& after) {
  const bool sameGatekeeper = before.UseGatekeeper == after.UseGatekeeper &&
                              GetGatekeeperData(before) == GetGatekeeperData(after);
  const bool sameDirectory =
      before.UseILS == after.UseILS && GetDirectoryData(before) == GetDirectoryData(after);
  const bool sameSkin =
      before.UseSkin == after.UseSkin && before.SkinDllFileName == after.SkinDllFileName;
  // A service in use whose data changed gets both steps, off and then on. One just switched on
  // gets only the second, and one that is off on both sides gets neither, whatever else changed. A
  // new skin file while skins stay on sets only skinLoad.
  return {
      .unregisterGatekeeper = before.UseGatekeeper && !sameGatekeeper,
      .registerGatekeeper = after.UseGatekeeper && !sameGatekeeper,
      .skinOff = before.UseSkin && !after.UseSkin,
      .skinLoad = after.UseSkin && !sameSkin,
      .audioRestart = GetAudioData(before) != GetAudioData(after),
      .directoryLogOff = before.UseILS && !sameDirectory,
      .directoryLogOn = after.UseILS && !sameDirectory,
  };
}

void ApplyReregistrationOptions() {
  if (RASClient* client = FindSubsystem(kRASClientName)) {
    const Options& options = GetOptions();
    // An interval of 0 stands for the option being off.
    client->SetReregistrationInterval(options.UseRegTTL ? options.RegTTL : 0);
    client->SetDisableGatekeeperOnFailure(options.ReRegFailAction != kReRegKeepTrying);
  }
}

void ApplyDirectoryOptions(const OptionChanges& changes) {
  ILSRegistrationController* controller = FindSubsystem(kILSRegistrationControllerName);
  if (!controller) {
    return;
  }
  // Logging off comes before SetFromOptions, while the controller still has its earlier settings.
  // A failure is logged and does not stop the steps below.
  if (changes.directoryLogOff && !controller->Unregister()) {
    LogDirectoryFailure() << "log off from the directory (" << controller->GetLastErrorText()
                          << ")";
  }
  const Options& options = GetOptions();
  // Runs even when neither directory flag is set, so the controller's settings follow the live
  // options.
  controller->SetFromOptions(options);
  if (!changes.directoryLogOn) {
    return;
  }
  // The server text is captured by value, so the handler does not depend on this function's locals
  // when Register calls it.
  const auto failed = [controller,
                       server = Format("%s:%u", options.ServerAddress, options.ServerPort)] {
    LogDirectoryFailure() << "log on to directory at " << Green(server) << " ("
                          << controller->GetLastErrorText() << ")";
  };
  // A false result is reported here through the same handler.
  if (!controller->Register(options.ServerAddress, options.ServerPort, failed)) {
    failed();
  }
}

}  // namespace velafon
