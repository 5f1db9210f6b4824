/*
 * Declares a page for each group of fields, on a common base that holds the record and the Require
 * helper. The pages work on the same CRespondent, so no step is needed to merge their results.
 * Each page overrides Validate, and those whose radio buttons show a stored mode also override
 * OnInitPage to bring it into range first.
 */
#pragma once

// The pages of CPropSheetRespondent. Each checks that what was typed can be dialled.

#include <string>
#include <string_view>

#include "app/address_book/respondent.h"
#include "app/desktop/property_sheet.h"

namespace velafon {

class CPropPageRespondentBase : public PropertyPage {
 protected:
  CPropPageRespondentBase(std::string_view caption, CRespondent& record)
      : PropertyPage(caption), record_(record) {}

  /// For chaining checks with `&&`: unless `acceptable`, fails at that control.
  bool Require(bool acceptable, int id, std::string_view message) {
    return acceptable || FailAt(id, message);
  }

  // Belongs to the sheet, not to the page, and must stay alive for as long as the page may read or
  // change it.
  CRespondent& record_;
};

class CPropPageRespondentGeneral : public CPropPageRespondentBase {
 public:
  enum Control {
    kEmail = 1041,
    kComments = 1043,
    kFullName = 1092,
    kNickName = 1093,
    kTimeAtLocation = 1094,
    kLocalWorkingTime = 1099,
    kICQ = 1100,
  };

  explicit CPropPageRespondentGeneral(CRespondent& record);

 private:
  bool Validate() override;
};

class CPropPageRespondentH323 : public CPropPageRespondentBase {
 public:
  // Ids are unique within a page only: 1099 is kNotUsed here and kLocalWorkingTime on the general
  // page. A search by id has to start from the page, as from the whole sheet it could find the
  // other control.
  enum Control {
    kGatewayAddress = 1014,
    kGatewayPhone = 1016,
    kGatekeeperAccount = 1023,
    kGatekeeperPhone = 1024,
    kUseDirectCall = 1095,
    kUseGateway = 1096,
    kUseGatekeeper = 1097,
    kDirectCallAddress = 1098,
    kNotUsed = 1099,
    kGatewayFromOptions = 1152,
  };

  explicit CPropPageRespondentH323(CRespondent& record);

 private:
  void OnInitPage() override;
  bool Validate() override;
  bool ValidateGatekeeperCall();
  void OnGatewayFromOptions();
};

class CPropPageRespondentSIP : public CPropPageRespondentBase {
 public:
  enum Control { kLocation = 1126, kNotUsed = 1133 };

  explicit CPropPageRespondentSIP(CRespondent& record);

 private:
  bool Validate() override;

  // State of the check box; Validate turns it into SIPMode.
  bool notUsed_;
  // Stays set after the first click, even if a second one puts the box back.
  bool modeClicked_ = false;
  std::string firstLocation_;  // As it was before the page opened.
};

class CPropPageRespondentILS : public CPropPageRespondentBase {
 public:
  enum Control {
    kNotUsed = 1144,
    kUseOwnDirectory = 1145,
    kServer = 1146,
    kDefaultPort = 1147,
    kServerFromOptions = 1148,
    kAlias = 1149,
    kUseGivenDirectory = 1150,
    kPort = 1151,
  };

  explicit CPropPageRespondentILS(CRespondent& record);

 private:
  void OnInitPage() override;
  bool Validate() override;
  void OnDefaultPort();
  void OnServerFromOptions();
};

}  // namespace velafon
