/*
 * Lays out the four pages that edit one shared CRespondent, and checks what was entered. The
 * constructors tie controls to fields of the record, and OnInitPage, where a page has one,
 * replaces a mode that the page cannot show. Validate reads the record and not the controls, so
 * the typed values must have reached the record by then. Its checks are chained, so the first that
 * fails decides which control and message the user gets.
 */
#include "app/address_book/respondent_pages.h"

#include "app/desktop/layouts.h"
#include "core/host_name.h"
#include "core/options.h"
#include "h323/alias_address.h"

namespace velafon {
namespace {

// Stricter than the checks in CRespondent, which ask just for a text that is not blank.
bool IsValidHost(std::string_view text) {
  return IsValidIPAddress(text) || IsValidHostName(text);
}

}  // namespace

CPropPageRespondentGeneral::CPropPageRespondentGeneral(CRespondent& record)
    : CPropPageRespondentBase("General", record) {
  setLayout(MakeFields({
      {"&Full name:", MakeEdit(kFullName, record.FullName)},
      {"&Nickname:", MakeEdit(kNickName, record.NickName)},
      {"&E-mail:", MakeEdit(kEmail, record.Email)},
      {"&ICQ:", DigitsOnly(MakeEdit(kICQ, record.ICQ))},
      {"&Time at Location:", MakeEdit(kTimeAtLocation, record.TimeAtLocation)},
      {"&Local working time:", MakeEdit(kLocalWorkingTime, record.LocalWorkingTime)},
      {.label = "&Comments:", .field = MakeEdit(kComments, record.Comments), .visible = false},
  }));
}

bool CPropPageRespondentGeneral::Validate() {
  // Both names go into GetKey, and IsSamePerson compares both: with empty nicknames, two different
  // people would count as the same one.
  return Require(!record_.FullName.empty(), kFullName, "Full name field can't be empty!") &&
         Require(!record_.NickName.empty(), kNickName, "Nick name field can't be empty!");
}

CPropPageRespondentH323::CPropPageRespondentH323(CRespondent& record)
    : CPropPageRespondentBase("H.323", record) {
  // The four radio buttons share record_.H323Mode, and each stands for one of its values.
  const auto mode = [this](int id, std::string_view label, CRespondent::H323Choice choice) {
    return MakeRadio(id, label, Flag::Choice(record_.H323Mode, choice));
  };
  setLayout(MakeFields({
      {mode(kUseDirectCall, "Use &Direct Call:", CRespondent::kDirectCall),
       MakeEdit(kDirectCallAddress, record.DirectCallAddress)},
      {mode(kUseGateway, "Use &Gateway:", CRespondent::kGatewayCall),
       MakeEdit(kGatewayAddress, record.GatewayAddress)},
      {.label = "&Phone number:",
       .field = MakeEdit(kGatewayPhone, record.GatewayPhoneNumber),
       .indented = true},
      {"", MakeButton(kGatewayFromOptions, "&Set gateway address from Velafon options",
                      [this] { OnGatewayFromOptions(); })},
      {mode(kUseGatekeeper, "Use Gate&keeper:", CRespondent::kGatekeeperCall), ""},
      {.label = "&Account:",
       .field = MakeEdit(kGatekeeperAccount, record.GatekeeperAccount),
       .indented = true},
      {.label = "P&hone number:",
       .field = MakeEdit(kGatekeeperPhone, record.GatekeeperPhoneNumber),
       .indented = true},
      {mode(kNotUsed, "Do not use H.323", CRespondent::kNoH323), ""},
  }));
}

void CPropPageRespondentH323::OnInitPage() {
  // The mode is read from an archive without a range check. A 7, say, would match no radio button,
  // and Validate would let it through by its default case.
  if (record_.H323Mode < CRespondent::kNoH323 || record_.H323Mode > CRespondent::kGatekeeperCall) {
    record_.H323Mode = CRespondent::kNoH323;
  }
}

bool CPropPageRespondentH323::Validate() {
  // Just the fields of the chosen mode are tested, so an unfinished gateway address does not get
  // in the way of a direct call.
  switch (record_.H323Mode) {
    case CRespondent::kDirectCall:
      return Require(IsValidHost(record_.DirectCallAddress), kDirectCallAddress,
                     "Direct call address should be either a valid IP address or DNS name");
    case CRespondent::kGatewayCall:
      return Require(IsValidHost(record_.GatewayAddress), kGatewayAddress,
                     "Gateway address should be either a valid IP address or DNS name") &&
             Require(IsValidE164Number(record_.GatewayPhoneNumber), kGatewayPhone,
                     "Invalid phone number specified for gateway call");
    case CRespondent::kGatekeeperCall:
      return ValidateGatekeeperCall();
    default:
      return true;
  }
}

bool CPropPageRespondentH323::ValidateGatekeeperCall() {
  const std::string& phone = record_.GatekeeperPhoneNumber;
  const std::string& account = record_.GatekeeperAccount;
  // One of the two is enough, but whatever is filled in must be valid. With no phone number and
  // the account "ann", the first two checks pass and the third tests the account. If both are
  // empty, the failure is put at the phone number.
  return Require(!phone.empty() || !account.empty(), kGatekeeperPhone,
                 "At least one field (account or phone number) should be specified for "
                 "Gatekeeper call") &&
         Require(phone.empty() || IsValidE164Number(phone), kGatekeeperPhone,
                 "Invalid phone number specified for gatekeeper call") &&
         Require(account.empty() || IsValidH323ID(account), kGatekeeperAccount,
                 "Invalid gatekeeper account name specified");
}

void CPropPageRespondentH323::OnGatewayFromOptions() {
  // An address of 0 means that the options name no gateway; the page is then left as it was.
  if (const IPAddressPort gateway = GetOptions().GatewayAddress; gateway.address != 0) {
    SetText(kGatewayAddress, gateway.ToText());
  } else {
    Tell(R"(H.323 gateway address is not specified on "H.323" page of Velafon options)",
         MessageIcon::kError);
  }
}

// The check box has no field of its own in the record, so notUsed_ is derived from the mode. A
// record with kLocation2 therefore opens with the box clear, while the edit shows SIPLocation1.
// The copy in firstLocation_ lets Validate tell later whether that text was changed.
CPropPageRespondentSIP::CPropPageRespondentSIP(CRespondent& record)
    : CPropPageRespondentBase("SIP", record),
      notUsed_(record.SIPMode == CRespondent::kNoSIP),
      firstLocation_(record.SIPLocation1) {
  setLayout(MakeColumn({
      MakeFields({{"&SIP URL:", MakeRow({"sip:", MakeEdit(kLocation, record.SIPLocation1)})}}),
      MakeCheck(kNotUsed, "&Do not use SIP", Flag::Of(notUsed_), [this] { modeClicked_ = true; }),
      Stretch(),
  }));
}

bool CPropPageRespondentSIP::Validate() {
  // The page cannot show the second location, which older records may use.
  const bool edited = modeClicked_ || record_.SIPLocation1 != firstLocation_;
  // Keeps the mode of such a record if the user touched nothing here. Without this, merely
  // accepting the sheet would move the record to SIPLocation1, or refuse it if that is empty.
  if (record_.SIPMode == CRespondent::kLocation2 && !edited) {
    return true;
  }
  // From here the page decides the mode. If a kLocation2 record gets a new text in the edit, it
  // becomes kLocation1; so it does if the box was ticked and cleared again, as modeClicked_ stays
  // set. SIPLocation2 itself is not erased.
  record_.SIPMode = notUsed_ ? CRespondent::kNoSIP : CRespondent::kLocation1;
  return Require(notUsed_ || !record_.SIPLocation1.empty(), kLocation, "SIP URL expected");
}

CPropPageRespondentILS::CPropPageRespondentILS(CRespondent& record)
    : CPropPageRespondentBase("ILS", record) {
  // As on the H.323 page, the radio buttons share one field, here record_.ILSMode.
  const auto mode = [this](int id, std::string_view label, CRespondent::ILSChoice choice) {
    return MakeRadio(id, label, Flag::Choice(record_.ILSMode, choice));
  };
  setLayout(MakeColumn({
      MakeFields({{"&Alias (or e-mail):", MakeEdit(kAlias, record.ILSAlias)}}),
      mode(kUseOwnDirectory, "Use ILS Directory specified on ILS Directory tab in Velafon Options",
           CRespondent::kOwnDirectory),
      mode(kUseGivenDirectory,
           "Use this ILS Directory to locate respondent:", CRespondent::kGivenDirectory),
      Indented(MakeFields({
          {"&Server address:", MakeEdit(kServer, record.ILSServer)},
          {"P&ort number:",
           MakeRow({MakeNumberEdit(kPort, record.ILSPort),
                    MakeButton(kDefaultPort, "Use &default", [this] { OnDefaultPort(); }),
                    Stretch()})},
      })),
      Indented(MakeButton(kServerFromOptions,
                          "Set ILS server address and port  from Velafon options",
                          [this] { OnServerFromOptions(); })),
      mode(kNotUsed, "Do not use ILS Directory", CRespondent::kNoILS),
      Stretch(),
  }));
}

void CPropPageRespondentILS::OnInitPage() {
  // A mode out of range would select no button, and Validate would treat it like kGivenDirectory
  // and ask for a server.
  if (record_.ILSMode < CRespondent::kNoILS || record_.ILSMode > CRespondent::kGivenDirectory) {
    record_.ILSMode = CRespondent::kNoILS;
  }
}

bool CPropPageRespondentILS::Validate() {
  if (record_.ILSMode == CRespondent::kNoILS) {
    return true;
  }
  // The user's own directory takes its server from the options, so the server and port typed here
  // are tested for kGivenDirectory alone. The alias is needed either way.
  const bool ownDirectory = record_.ILSMode == CRespondent::kOwnDirectory;
  return Require(!record_.ILSAlias.empty(), kAlias,
                 "Respondent's alias used to register on ILS Directory must be specified") &&
         Require(ownDirectory || IsValidHost(record_.ILSServer), kServer,
                 "ILS server address should be either a valid IP address or DNS name") &&
         Require(ownDirectory || kPortRange.Contains(record_.ILSPort), kPort,
                 kPortRange.GetRefusal());
}

void CPropPageRespondentILS::OnDefaultPort() {
  record_.ILSPort = CRespondent::kDefaultILSPort;
  // The handler has changed the record behind the controls; without this call the edit would go on
  // showing the old port.
  ShowValues();
}

void CPropPageRespondentILS::OnServerFromOptions() {
  const Options& options = GetOptions();
  // Returns before the record is touched, so a missing address in the options does not cost the
  // user the server and port entered here.
  if (options.ServerAddress.empty()) {
    Tell(R"(ILS server address is not specified on "ILS Directory" page of Velafon options)",
         MessageIcon::kError);
    return;
  }
  // Address and port are taken together, since the port in the options belongs to that server and
  // may not suit the one typed before.
  record_.ILSServer = options.ServerAddress;
  record_.ILSPort = options.ServerPort;
  ShowValues();
}

}  // namespace velafon
