#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/address_book/address_book_store.h"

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
};

/// The address book that the phone uses. It turns what the user types (a dial string, a person's
/// name, a number, an address, a host or a user name) into a dial string.
class CAddressBook final : public CAddressBookStore {
 public:
  /// Aliases remember how a text was resolved. They are never saved.
  void SetDialAlias(std::string alias, std::string dialString);
  void RemoveDialAlias(const std::string& alias) { aliases_.erase(alias); }
  const std::string* FindDialAlias(std::string_view alias) const;
  void RemoveAllDialAliases() { aliases_.clear(); }

  /// By nickname, by full name, then unless `exactOnly` by a piece of the full name. Case counts.
  const CRespondent* FindRecordByName(std::string_view text, bool exactOnly) const;

  /// Nothing if the text has no known scheme; otherwise the parser's verdict.
  static std::optional<DialResolution> IsAddressString(std::string_view text);
  /// Empty if the host is unknown.
  static std::string ResolveHostToDialString(std::string_view text);

  DialResolution ResolveDialString(std::string_view text, ResolveMode mode = {}) const;
  bool CanResolve(std::string_view text) const { return ResolveDialString(text).resolved; }
  /// Resolves for dialling and keeps the result as an alias, so that the user is asked only once.
  /// `forget` drops an earlier answer first.
  DialResolution RememberResolution(const std::string& text, bool forget);

 private:
  std::map<std::string, std::string, std::less<>> aliases_;
};

}  // namespace velafon
