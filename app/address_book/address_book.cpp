/*
 * Turns typed text into a dial string by trying, in order, the address parser, the book's records,
 * the remembered aliases and last a guess from the text's shape and the options. The guess follows
 * either SIP or H.323 rules. ResolveDialString leaves the book as it is; RememberResolution calls
 * it, waits for a host look-up if the result names a host to find, and stores a success as an
 * alias. Aliases come ahead of the guess, which is how a repeated text avoids the question to the
 * user.
 */
#include "app/address_book/address_book.h"

#include <utility>

#include "app/desktop/message_box.h"
#include "call/address_string_parsing_manager.h"
#include "core/format.h"
#include "core/host_name.h"
#include "core/options.h"
#include "h323/alias_address.h"
#include "sip/message/url.h"
#include "sip/stack/sip_core.h"

namespace velafon {
namespace {

constexpr int32_t kDefaultProxyPort = 5060;

/// An empty dial string is a failure.
DialResolution Resolved(std::string dialString) {
  // The helpers below signal failure with an empty string, so they can hand their result straight
  // to this function.
  if (dialString.empty()) {
    return {.dialString = std::string(DialResolution::kIllegalAddress)};
  }
  return {.resolved = true, .dialString = std::move(dialString)};
}

// A number gets the proxy's address while the phone is registered there: 1234 with a ProxyPort of
// 0 becomes sip:1234@, the proxy's address and :5060. Other text just gets the scheme in front.
// The finished address is checked as a whole, and an invalid one gives an empty string.
std::string ToSIPDialString(std::string_view text, const Options& options) {
  std::string address = Format("sip:%s", text);
  if (IsValidE164Number(text) && CProtocolSIPCore::IsProxyRegistered()) {
    address += Format("@%s:%u", options.ProxyAddress.ToText(),
                      options.ProxyPort == 0 ? kDefaultProxyPort : options.ProxyPort);
  }
  return sip::AfxIsValidSIPAddress(address) ? address : "";
}

// The first option that is set wins: gateway profile, gatekeeper, then gateway. With none set the
// result is empty, so the number is refused. Number 123 with profile "office" gives
// H323:GWHUNT:123:office; without a profile name the last colon goes too.
std::string NumberToDialString(std::string_view number, const Options& options) {
  if (options.UseGatewayProfile) {
    const std::string& profile = options.GatewayProfileName;
    return Format("H323:GWHUNT:%s%s%s", number, profile.empty() ? "" : ":", profile);
  }
  if (options.UseGatekeeper) {
    return Format("H323:GK:E164:%s", number);
  }
  if (options.UseGateway) {
    return Format("H323:GW:%s:%s", options.GatewayAddress.ToText(), number);
  }
  return {};
}

Answer AskWhetherUserName(std::string_view text) {
  return ShowMessageBox(
      Format("Specified address (%s) may be a computer address\nor user name on the gatekeeper.\n"
             "Do you want to use it as the user name?",
             text),
      {.icon = MessageIcon::kQuestion, .buttons = MessageButtons::kYesNoCancel});
}

DialResolution ResolveForH323(std::string_view text, ResolveMode mode, const Options& options) {
  // A number is settled here for good: if no gateway or gatekeeper takes it, it fails and is not
  // tried as a host or user name.
  if (IsValidE164Number(text)) {
    return Resolved(NumberToDialString(text, options));
  }
  if (IsValidIPAddress(text)) {
    return Resolved(Format("H323:IP:%s", text));
  }
  const bool isHost = IsValidHostName(text);
  if (options.UseGatekeeper && !options.UseGatewayProfile && IsValidH323ID(text)) {
    // Without leave to ask, a text that fits both a host and a user name is taken as a user name.
    if (isHost && !mode.ask) {
      return Resolved(Format("h323:gk:h323id:%s", text));
    }
    const Answer isUserName = isHost ? AskWhetherUserName(text) : Answer::kYes;
    if (isUserName == Answer::kYes) {
      return Resolved(Format("H323:GK:H323ID:%s", text));
    }
    // Just a No goes on to the host branch below; any answer but Yes or No ends the resolution as
    // cancelled.
    if (isUserName != Answer::kNo) {
      return {.dialString = std::string(DialResolution::kCancelledByUser)};
    }
  }
  if (!isHost) {
    return Resolved({});
  }
  DialResolution host = Resolved(Format("H323:IP:%s", text));
  // The dial string is already complete here; hostToFind tells the caller to confirm the name
  // before using it.
  if (mode.resolveHostNames) {
    host.hostToFind = text;
  }
  return host;
}

}  // namespace

void CAddressBook::SetDialAlias(std::string alias, std::string dialString) {
  aliases_.insert_or_assign(std::move(alias), std::move(dialString));
}

const std::string* CAddressBook::FindDialAlias(std::string_view alias) const {
  const auto found = aliases_.find(alias);
  return found == aliases_.end() ? nullptr : &found->second;
}

const CRespondent* CAddressBook::FindRecordByName(std::string_view text, bool exactOnly) const {
  if (text.empty()) {
    return nullptr;  // An empty box must not dial somebody who has no nickname.
  }
  // Each pass covers the whole book before the next begins, so an exact nickname in a late record
  // beats a full name in an early one. In the last pass "ann" finds "Joanna".
  const CRespondent* found =
      FindRecord([text](const CRespondent& record) { return record.NickName == text; });
  if (!found) {
    found = FindRecord([text](const CRespondent& record) { return record.FullName == text; });
  }
  if (!found && !exactOnly) {
    found = FindRecord([text](const CRespondent& record) {
      return record.FullName.find(text) != std::string::npos;
    });
  }
  return found;
}

// An empty optional lets ResolveDialString try its other sources. A refused text with a known
// scheme still returns a value, which ends the search with the parser's error.
std::optional<DialResolution> CAddressBook::IsAddressString(std::string_view text) {
  AddressStringParsingManager* manager = FindSubsystem(kAddressStringParsingManagerName);
  if (!manager || !manager->CanParse(text)) {
    return std::nullopt;
  }
  return manager->Parse(text) ? Resolved(std::string(text))
                              : DialResolution{.error = manager->GetLastErrorText()};
}

// The addresses found serve as proof that the name exists; the dial string keeps the name itself.
void CAddressBook::ResolveHostToDialString(const std::string& text,
                                           std::function<void(std::string)> done) {
  if (!IsValidHostName(text)) {
    done({});
    return;
  }
  // Look-ups are filed by number rather than by text, so two for the same host can wait side by
  // side.
  const uint32_t id = ++lastHostLookUp_;
  hostLookUps_[id] = std::make_unique<AddressLookUp>(
      text, [this, id, text, done = std::move(done)](const std::vector<uint32_t>& addresses) {
        hostLookUps_.erase(id);
        done(addresses.empty() ? "" : Format("H323:IP:%s", text));
      });
}

DialResolution CAddressBook::ResolveDialString(std::string_view text, ResolveMode mode) const {
  if (std::optional<DialResolution> address = IsAddressString(text)) {
    return std::move(*address);
  }
  // Exact matches only, so that part of a name does not dial somebody. A record found without a
  // usable dial string fails here and does not fall through to the alias or the guess.
  if (const CRespondent* record = FindRecordByName(text, true)) {
    return Resolved(record->GetDialString());
  }
  if (const std::string* alias = FindDialAlias(text)) {
    return Resolved(*alias);
  }
  const Options& options = GetOptions();
  return options.PreferredSIP2 ? Resolved(ToSIPDialString(text, options))
                               : ResolveForH323(text, mode, options);
}

void CAddressBook::RememberResolution(const std::string& text, bool forget, Done done) {
  // Must come before resolving, or the old alias would be found and returned again.
  if (forget) {
    RemoveDialAlias(text);
  }
  DialResolution resolution = ResolveDialString(text, kResolveForDialling);
  const auto remember = [this, text, done = std::move(done)](DialResolution found) {
    // Failures and cancelled questions are not stored, so the next attempt starts afresh.
    if (found) {
      SetDialAlias(text, found.dialString);
    }
    done(std::move(found));
  };
  if (resolution.hostToFind.empty()) {
    remember(std::move(resolution));
    return;
  }
  // An unknown host arrives as an empty string, which Resolved turns into a failure, so it leaves
  // no alias.
  ResolveHostToDialString(resolution.hostToFind, [remember](std::string dialString) {
    remember(Resolved(std::move(dialString)));
  });
}

}  // namespace velafon
