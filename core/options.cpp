#include "core/options.h"

#include <concepts>

#include "core/local_address.h"
#include "core/profile.h"
#include "platform/data_protection.h"
#include "platform/settings.h"
#include "platform/sound_ring.h"

namespace velafon {
namespace {

constexpr uint64_t kFewestRtpPorts = 32;
constexpr uint32_t kUsualRtpPorts = 1000;

template <typename T>
concept Number = std::convertible_to<T, int32_t>;

template <typename Record, typename Store>
void ExchangeGeneral(Record& options, Store& store) {
  store.Section(R"(Options\General)");
  store.ReadOnly("LogsDir", options.LogsDir);
  store.ReadOnly("AddressBook", options.AddressBook);
  store.Value("NameFirst", options.NameFirst);
  store.Value("NameLast", options.NameLast);
  store.Value("Email", options.Email);
  store.Value("Location", options.Location);
  store.Value("Comments", options.Comments);

  store.Section(R"(Options\Calling Options)");
  store.Value("AutoAcceptCalls", options.AutoAcceptCalls);
  store.Value("AutoIgnoreCalls", options.AutoIgnoreCalls);
  store.Value("AutoIgnoreTimeout", options.AutoIgnoreTimeout);
  store.Value("DoNotDisturb", options.DoNotDisturb);
  store.Value("UseSelectedHostAddress", options.UseSelectedHostAddress);
  store.Value("HostAddress", options.HostAddress);
  store.Value("PreferredH323", options.PreferredH323);
  store.Value("PreferredSIP2", options.PreferredSIP2);
}

template <typename Record, typename Store>
void ExchangeH323(Record& options, Store& store) {
  store.Section(R"(Options\H.323)");
  store.Value("UseGateway", options.UseGateway);
  store.Value("GatewayAddress", options.GatewayAddress);
  store.Value("UseGatekeeper", options.UseGatekeeper);
  store.Value("GatekeeperAddress", options.GatekeeperAddress);
  store.Value("UseGatekeeperAccount", options.UseGatekeeperAccount);
  store.Value("GatekeeperAccount", options.GatekeeperAccount);
  store.Secret("GatekeeperPassword", options.GatekeeperPassword);
  store.Value("UseGatekeeperPhone", options.UseGatekeeperPhone);
  store.Value("GatekeeperPhone", options.GatekeeperPhone);
  store.Value("UseGatewayProfile", options.UseGatewayProfile);
  store.Value("GatewayProfileName", options.GatewayProfileName);
  store.ReadOnly("Service1", options.Service1);
  store.Value("UseRegTTL", options.UseRegTTL);
  store.Value("RegTTL", options.RegTTL);
  store.Value("DTMFType", options.DTMFType);
  store.ReadOnly("Service2", options.Service2);
  store.Value("ReRegFailAction", options.ReRegFailAction);
  store.Value("CallingPartyNumber", options.CallingPartyNumber);
  store.Value("EarlyH245", options.EarlyH245);
  store.Value("OLCFlags", options.OLCFlags);
  store.Value("ForceOLCTimeout", options.ForceOLCTimeout);
  store.Value("NoIncomingAudioTimeout", options.NoIncomingAudioTimeout);
  store.ReadOnly("ForceCLCTimeout", options.ForceCLCTimeout);
}

template <typename Record, typename Store>
void ExchangeIlsAndSip(Record& options, Store& store) {
  store.Section(R"(Options\ILS)");
  store.Value("UseILS", options.UseILS);
  store.Value("ServerAddress", options.ServerAddress);
  store.Value("ServerPort", options.ServerPort);
  store.Value("UserCategory", options.UserCategory);
  store.Value("DontList", options.DontList);

  store.Section(R"(Options\SIP 2.0)");
  store.Value("UseOutboundProxy", options.UseOutboundProxy);
  store.Value("ProxyAddress", options.ProxyAddress);
  store.Value("RegisterOnProxy", options.RegisterOnProxy);
  store.Value("ProxyDomain", options.ProxyDomain);
  store.Value("AddressOfRecord", options.AddressOfRecord);
  store.Value("ProxyPort", options.ProxyPort);
  store.Value("ProxyUserName", options.ProxyUserName);
  store.Secret("ProxyUserPassword", options.ProxyUserPassword);
  store.Value("PreferredRegistrationTCP", options.PreferredRegistrationTCP);
  store.Value("PreferredRegistrationUDP", options.PreferredRegistrationUDP);
}

template <typename Record, typename Store>
void ExchangeSoundAndWindow(Record& options, Store& store) {
  store.Section(R"(Options\Sound)");
  store.Value("AutoAdjustVolume", options.AutoAdjustVolume);
  store.Value("AutoAdjustSilence", options.AutoAdjustSilence);
  store.Value("UseDirectSound", options.UseDirectSound);
  store.Value("ManualCodecSelection", options.ManualCodecSelection);
  store.Value("ManualCodec", options.ManualCodec);
  store.Value("UseDataRecovery", options.UseDataRecovery);
  store.Value("AudioPlayback", options.AudioPlayback);
  store.Value("AudioRecording", options.AudioRecording);
  store.Value("EnableConferenceMode", options.EnableConferenceMode);
  store.Value("UseRemotePreferences", options.UseRemotePreferences);

  store.Section(R"(Options\RTP)");
  store.ReadOnly("RTPportsRangeBegin", options.RTPportsRangeBegin);
  store.ReadOnly("RTPportsRangeEnd", options.RTPportsRangeEnd);

  store.Section(R"(Options\Skin)");
  store.Value("UseSkin", options.UseSkin);
  store.Value("SkinDllFileName", options.SkinDllFileName);

  store.Section(R"(Options\Interface)");
  store.ReadOnly("PopupOnOutgoingCall", options.PopupOnOutgoingCall);
}

/// The layout of the stored options, in the order in which they are saved. `Store` is the reader or
/// the writer below.
template <typename Record, typename Store>
void Exchange(Record& options, Store& store) {
  ExchangeGeneral(options, store);
  ExchangeH323(options, store);
  ExchangeIlsAndSip(options, store);
  ExchangeSoundAndWindow(options, store);
}

/// Replaces each field for which the profile has a value.
class OptionsReader {
 public:
  void Section(std::string_view section) { section_ = section; }

  template <Number T>
  void Value(std::string_view name, T& field) const {
    field = static_cast<T>(GetProfileInt(section_, name, static_cast<int32_t>(field)));
  }

  void Value(std::string_view name, std::string& field) const {
    field = GetProfileString(section_, name, field);
  }

  void Value(std::string_view name, IPAddressPort& field) const {
    field.Parse(GetProfileString(section_, name, field.ToText()), 0);
  }

  // A password that was typed into the file is in the clear until the next save.
  void Secret(std::string_view name, std::string& field) const {
    Value(name, field);
    if (IsProtectedText(field)) {
      field = UnprotectText(field).value_or("");
    }
  }

  template <typename T>
  void ReadOnly(std::string_view name, T& field) const {
    Value(name, field);
  }

 private:
  std::string_view section_;
};

class OptionsWriter {
 public:
  void Section(std::string_view section) { section_ = section; }

  void Value(std::string_view name, const Number auto& field) {
    update_.WriteInt(section_, name, static_cast<int32_t>(field));
  }

  void Value(std::string_view name, const std::string& field) {
    update_.WriteString(section_, name, field);
  }

  void Value(std::string_view name, const IPAddressPort& field) { Value(name, field.ToText()); }

  void Secret(std::string_view name, const std::string& field) {
    if (const std::optional<std::string> text = field.empty() ? field : ProtectText(field)) {
      Value(name, *text);
    } else {
      failed_ = true;
    }
  }

  template <typename T>
  void ReadOnly(std::string_view /*name*/, const T& /*field*/) const {}

  bool Commit() const { return !failed_ && update_.Commit(); }

 private:
  std::string_view section_;
  ProfileUpdate update_;
  bool failed_ = false;
};

void CorrectHostAddress(Options& options) {
  if (!options.UseSelectedHostAddress || !IsLocalAddress(options.HostAddress.address)) {
    options.HostAddress = {GetFirstLocalAddress(), 0};
  }
}

// Exactly one of each pair is preferred: H.323 and TCP, unless the other alone was chosen.
void CorrectPreferences(Options& options) {
  const bool sipChosen = options.PreferredSIP2 && !options.PreferredH323;
  options.PreferredSIP2 = options.SIP2 && (sipChosen || !options.H323);
  options.PreferredH323 = !options.PreferredSIP2;

  options.PreferredRegistrationUDP =
      options.PreferredRegistrationUDP && !options.PreferredRegistrationTCP;
  options.PreferredRegistrationTCP = !options.PreferredRegistrationUDP;
}

void CorrectRtpPorts(Options& options) {
  const uint64_t begin = options.RTPportsRangeBegin;
  const bool tooFew = begin + kFewestRtpPorts > options.RTPportsRangeEnd;
  const uint64_t end = tooFew ? begin + kUsualRtpPorts : options.RTPportsRangeEnd;
  if (end <= kMaxPort) {
    options.RTPportsRangeEnd = static_cast<uint32_t>(end);
  } else {
    const Options defaults;
    options.RTPportsRangeBegin = defaults.RTPportsRangeBegin;
    options.RTPportsRangeEnd = defaults.RTPportsRangeEnd;
  }
}

}  // namespace

Options& GetOptions() {
  static Options options;
  return options;
}

std::string Options::GetDeviceOwnerName() {
  return ReadSettingAs<std::string>(Hive::kCurrentUser, "ControlPanel", R"(Owner\Owner)")
      .value_or("");
}

void Options::Load(const std::optional<SoundDeviceNames>& devices) {
  OptionsReader reader;
  Exchange(*this, reader);
  CorrectHostAddress(*this);
  CorrectPreferences(*this);
  CorrectRtpPorts(*this);
  ProxyAddress.port = static_cast<uint32_t>(ProxyPort);
  UseDirectSound = UseDirectSound && (!devices || IsDirectSoundAvailable(*devices));
}

bool Options::Save() const {
  OptionsWriter writer;
  Exchange(*this, writer);
  return writer.Commit();
}

}  // namespace velafon
