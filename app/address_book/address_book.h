#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/address_book/address_book_store.h"
#include "platform/host_addresses.h"

namespace velafon {

/// What ResolveDialString may do that takes time. A preview does neither.
struct ResolveMode {
  bool ask = false;
  bool resolveHostNames = false;
};

inline constexpr ResolveMode kResolveForDialling{.ask = true, .resolveHostNames = true};

struct DialResolution {
  static constexpr std::string_view kIllegalAddress = "illegal address";
  static constexpr std::string_view kCancelledByUser = "cancelled by the user";

  explicit operator bool() const { return resolved; }

  bool resolved = false;
  /// On failure one of the two texts above, or empty when `error` says more.
  std::string dialString = {};
  /// Why a text with a known scheme was refused.
  std::string error = {};
  /// A host whose name must be found before the dial string stands; empty if none.
  std::string hostToFind = {};
};

/// The address book that the phone uses. It turns what the user types (a dial string, a person's
/// name, a number, an address, a host or a user name) into a dial string.
class CAddressBook final : public CAddressBookStore {
 public:
  using Done = std::function<void(DialResolution resolution)>;

  /// Aliases remember how a text was resolved. They are never saved.
  void SetDialAlias(std::string alias, std::string dialString);
  void RemoveDialAlias(const std::string& alias) { aliases_.erase(alias); }
  const std::string* FindDialAlias(std::string_view alias) const;
  void RemoveAllDialAliases() { aliases_.clear(); }

  /// By nickname, by full name, then unless `exactOnly` by a piece of the full name. Case counts.
  const CRespondent* FindRecordByName(std::string_view text, bool exactOnly) const;

  /// Nothing if the text has no known scheme; otherwise the parser's verdict.
  static std::optional<DialResolution> IsAddressString(std::string_view text);
  /// Gives `done` the host's dial string once its name is found, or an empty text. The name service
  /// is asked without blocking; the book drops the answer if it goes first.
  void ResolveHostToDialString(const std::string& text, std::function<void(std::string)> done);

  /// With `mode.resolveHostNames`, a host's dial string comes with the `hostToFind`.
  DialResolution ResolveDialString(std::string_view text, ResolveMode mode = {}) const;
  bool CanResolve(std::string_view text) const { return ResolveDialString(text).resolved; }
  /// Resolves for dialling, finds a host's name, and keeps the result as an alias, so that the user
  /// is asked only once. `forget` drops an earlier answer first. `done` runs at once, or once the
  /// name service has answered.
  void RememberResolution(const std::string& text, bool forget, Done done);

 private:
  std::map<std::string, std::string, std::less<>> aliases_;
  /// Those that wait for the name service, each until it answers.
  std::map<uint32_t, std::unique_ptr<AddressLookUp>> hostLookUps_;
  uint32_t lastHostLookUp_ = 0;
};

}  // namespace velafon
