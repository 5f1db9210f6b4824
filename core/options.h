#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ip_address_port.h"
#include "platform/sound_system.h"

namespace velafon {

/// Bits of Options::Service1.
enum DiagnosticFlag : uint32_t {
  kLogLocalCapabilities = 0x01,
  kLogRemoteCapabilities = 0x02,
  kLogRasMessages = 0x20,
  kLogH225Messages = 0x40,
  kLogH245Messages = 0x80,
  kLogCommonCapabilities = 0x100,
  kLoggingOn = 0x200,
};

/// Bits of Options::OLCFlags: when an H.323 call opens its audio, and when it gives up.
enum OLCFlag : uint32_t {
  kOLCAfterRemote = 0x01,
  kOLCAfterRemoteOnlyWhenSlave = 0x02,
  kOLCForceAfterTimeout = 0x04,
  kOLCSymmetric = 0x08,
  kOLCHangUpWithoutOutgoingAudio = 0x10,
  kOLCHangUpWithoutIncomingAudio = 0x20,
  kOLCAll = 0x3F,
};

/// Values of Options::DTMFType: how keypad digits travel in an H.323 call.
enum DTMFMode : int32_t { kDTMFInBand = 0, kDTMFQ931Keypad = 1, kDTMFH245Alphanumeric = 2 };

/// Values of Options::ReRegFailAction.
enum ReRegFailChoice : int32_t { kReRegKeepTrying = 0, kReRegContinueUnregistered = 1 };

/// Bits of Options::UserCategory.
enum UserCategoryFlag : uint32_t {
  kCategoryPersonal = 1,
  kCategoryBusiness = 2,
  kCategoryAdult = 4,
};

/// A setting that an audio thread reads while the user may change it.
class SharedFlag {
 public:
  SharedFlag(bool value = false) : value_(value) {}
  SharedFlag(const SharedFlag& other) : value_(other) {}
  SharedFlag& operator=(const SharedFlag& other) {
    value_ = other;
    return *this;
  }

  operator bool() const { return value_; }

 private:
  std::atomic<bool> value_;
};

/// The part of the options that is never stored. Assigning one record to another leaves it alone.
struct BuiltInOptions {
  BuiltInOptions() = default;
  BuiltInOptions(const BuiltInOptions&) = default;
  BuiltInOptions& operator=(const BuiltInOptions& /*other*/) { return *this; }

  uint32_t SIPLocalPort = 5060;
  uint32_t SIPUDPPort = 5060;
  std::string SIPUserAgent = "Korvat-Velafon/1.0";
  uint32_t SIPTimerT1 = 500;
  uint32_t SIPTimerT2 = 4000;
  uint32_t SIPTransactionTimeout = 16000;
  uint32_t SIPTimerT4 = 5000;
  uint32_t SIPConnectionIdleTimeout = 300000;
  SharedFlag Mute;
};

struct SIPCredentials {
  std::string user;
  std::string password;
};

/// The phone's settings, named as in the settings file. Times are in milliseconds unless a comment
/// says otherwise. docs/settings.md describes each.
struct Options : BuiltInOptions {
  std::string LogsDir;
  std::string AddressBook;
  std::string NameFirst = GetDeviceOwnerName();
  std::string NameLast;
  std::string Email;
  std::string Location;
  std::string Comments;

  bool AutoAcceptCalls = false;
  bool AutoIgnoreCalls = false;
  int32_t AutoIgnoreTimeout = 15;  // Seconds.
  bool DoNotDisturb = false;
  bool UseSelectedHostAddress = false;
  IPAddressPort HostAddress;
  bool PreferredH323 = true;
  bool PreferredSIP2 = false;

  // The machine-wide switches.
  bool H323 = true;
  bool SIP2 = true;

  bool UseGateway = false;
  IPAddressPort GatewayAddress;
  bool UseGatekeeper = false;
  IPAddressPort GatekeeperAddress;
  std::string GatekeeperAccount;
  std::string GatekeeperPassword;
  bool UseGatekeeperAccount = false;
  std::string GatekeeperPhone;
  bool UseGatekeeperPhone = false;
  bool UseGatewayProfile = false;
  std::string GatewayProfileName;
  bool UseRegTTL = false;
  int32_t RegTTL = 120;  // Seconds.
  int32_t DTMFType = kDTMFInBand;
  int32_t Service2 = 0;  // Seconds after which an H.323 call is hung up; 0 is never.
  int32_t ReRegFailAction = kReRegContinueUnregistered;
  std::string CallingPartyNumber;
  bool EarlyH245 = true;
  uint32_t OLCFlags = kOLCAll;
  int32_t ForceOLCTimeout = 3000;
  int32_t NoIncomingAudioTimeout = 10000;
  int32_t ForceCLCTimeout = 3000;
  uint32_t Service1 = 0;

  bool UseILS = false;
  std::string ServerAddress;
  int32_t ServerPort = 389;
  uint32_t UserCategory = kCategoryPersonal;
  bool DontList = false;

  bool UseOutboundProxy = false;
  IPAddressPort ProxyAddress;
  int32_t ProxyPort = 5060;
  bool RegisterOnProxy = false;
  std::string ProxyDomain;
  std::string AddressOfRecord;
  std::string ProxyUserName = "anonymous";
  std::string ProxyUserPassword;
  bool PreferredRegistrationTCP = true;
  bool PreferredRegistrationUDP = false;

  bool AutoAdjustSilence = false;
  bool AutoAdjustVolume = false;
  bool ManualCodecSelection = false;
  bool UseDataRecovery = false;
  bool UseDirectSound = false;
  SharedFlag EnableConferenceMode;
  std::string ManualCodec;
  std::string AudioPlayback;
  std::string AudioRecording;
  bool UseRemotePreferences = true;

  uint32_t RTPportsRangeBegin = 50000;
  uint32_t RTPportsRangeEnd = 51000;

  bool UseSkin = false;
  std::string SkinDllFileName = "Default.skn";
  bool PopupOnOutgoingCall = true;

  static std::string GetDeviceOwnerName();

  /// Reads the stored values over the present ones and corrects those that cannot be used, with
  /// the host's sound devices as named. Without the names, what depends on them stays as stored.
  void Load(const std::optional<SoundDeviceNames>& devices);
  /// The same, asking the sound system for the names, which may make the caller wait.
  void Load() { Load(ReadSoundDeviceNames()); }
  /// False if the settings could not be written; the stored ones are then unchanged.
  bool Save() const;

  bool IsOutboundProxyUsable() const {
    return UseOutboundProxy && ProxyAddress.address != 0 && ProxyPort != 0;
  }
  bool IsProxyRegistrationUsable() const { return IsOutboundProxyUsable() && RegisterOnProxy; }
  SIPCredentials GetSIPCredentials() const {
    return {ProxyUserName.empty() ? "anonymous" : ProxyUserName, ProxyUserPassword};
  }
  bool OpenAudioOnlyWhenSlave() const {
    return (OLCFlags & kOLCAfterRemote) && (OLCFlags & kOLCAfterRemoteOnlyWhenSlave);
  }
};

/// The one record that the phone runs on.
Options& GetOptions();

}  // namespace velafon
