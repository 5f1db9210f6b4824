#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

struct CCallToAttribute {
  /// Of its first character in the URL.
  size_t position = 0;
  std::string name;
  std::string value;
};

/// What a callto: URL may leave to the phone's settings.
struct CallToDefaults {
  std::string gateway;
  bool useGatekeeper = false;
  std::string ilsServer;
};

/// A callto: URL without its scheme, `address[+name=value]...`, and the dial string it stands for.
/// Names and keywords ignore case.
class CCallToURL {
 public:
  enum Error : uint32_t {
    kNoError = 0,
    kNameExpected = 1,
    kEqualsExpected = 2,
    kAlreadyDefined = 3,
    kAddressExpected = 4,
    kBooleanExpected = 5,
    kNotSupported = 6,
    kOnlyH323 = 7,
    kNoSecurity = 8,
    kNoConferencing = 9,
    kOnlyAudio = 10,
    kTypeExpected = 11,
    kNoILS = 12,
    kGatewayNeedsPhone = 13,
    kNoServer = 14,
    kServerExpected = 15,
    kPortExpected = 16,
    kInvalidPort = 17,
    kNoPerson = 18,
    kNoGateway = 33,
    kExistingCallsExpected = 50,
  };

  void Clear() { *this = {}; }
  void ClearError();

  /// Without `clearFirst` the attributes of an earlier URL stay.
  bool Parse(std::string_view text, bool clearFirst = true);
  /// Whether the phone can do what the attributes ask.
  bool Validate();

  /// Empty on any error, and for a URL that only hangs up.
  std::string GetDialString(const CallToDefaults& defaults = {});
  /// The URL asks to end the running calls first.
  bool IsHangupRequest() const;

  const CCallToAttribute* FindAttribute(std::string_view name) const;
  /// False if the name is taken.
  bool AddAttribute(CCallToAttribute attribute);
  /// True if it replaced one.
  bool SetAttribute(CCallToAttribute attribute);

  Error GetError() const { return error_; }
  /// In characters; nothing if the error is in no single place.
  std::optional<size_t> GetErrorPosition() const { return errorPosition_; }
  static std::string GetErrorText(uint32_t code);

 private:
  bool ParseAttribute(std::string_view text, size_t position);
  bool Is(std::string_view name, std::string_view value) const;
  bool Refuse(std::string_view name, Error error);
  bool CheckFlag(std::string_view name, std::string_view refusedValue, Error refusal);
  bool CheckOneOf(std::string_view name, const std::vector<std::string_view>& values, Error error);
  std::string GetPhoneDialString(const CallToDefaults& defaults);
  std::string ParseDirectoryAddress(std::string_view defaultServer);
  bool Fail(Error error, std::optional<size_t> position = std::nullopt);

  std::string address_;
  std::vector<CCallToAttribute> attributes_;
  Error error_ = kNoError;
  std::optional<size_t> errorPosition_ = 0;
};

}  // namespace velafon
