// How a respondent is stored, now and in the four earlier layouts.

#include "app/address_book/respondent.h"

namespace velafon {
namespace {

// The schemas that changed the layout.
constexpr uint16_t kFirstSchema = 1;
constexpr uint16_t kSchemaWithSIP = 3;
constexpr uint16_t kSchemaWithSwitches = 4;

/// What the earlier layouts had in place of modes.
struct OldFlags {
  bool OldH323NotUsed = true;
  bool OldSIPNotUsed = true;
  bool OldUseDirectCall = false;
  bool OldUseGateway = false;
  bool OldUseGatekeeper = false;
  bool OldUseSIPLocation1 = false;
  bool OldUseSIPLocation2 = false;
};

void Transfer(ArchiveWriter& archive, const std::string& text) {
  archive.WriteString(text);
}

void Transfer(ArchiveWriter& archive, int32_t number) {
  archive.WriteI32(number);
}

void Transfer(ArchiveReader& archive, std::string& text) {
  text = archive.ReadString();
}

void Transfer(ArchiveReader& archive, int32_t& number) {
  number = archive.ReadI32();
}

// The old layouts hold a flag as a 32-bit number; whatever is not 0 counts as true.
void Transfer(ArchiveReader& archive, bool& flag) {
  flag = archive.ReadI32() != 0;
}

// The comma fold runs from left to right, so the order of the arguments is the order in the
// archive.
void TransferAll(auto& archive, auto&... fields) {
  (Transfer(archive, fields), ...);
}

// Used for the old layouts as well as the current one: a field added or moved here would break the
// reading of records stored earlier.
void TransferPersonalTexts(auto& archive, auto& record) {
  TransferAll(archive, record.FullName, record.NickName, record.Email, record.ICQ, record.Location,
              record.Comments, record.TimeAtLocation, record.LocalWorkingTime);
}

// Serves both directions, so that writer and reader cannot disagree on the order. A change here is
// a new layout: it needs a higher kSchema and a way to read schema 5 as it was.
void TransferCurrentSchema(auto& archive, auto& record) {
  TransferPersonalTexts(archive, record);
  TransferAll(archive, record.H323Mode, record.DirectCallAddress, record.DirectCallPort);
  TransferAll(archive, record.GatewayAddress, record.GatewayPort, record.GatewayPhoneNumber);
  TransferAll(archive, record.GatekeeperPhoneNumber, record.GatekeeperAccount);
  TransferAll(archive, record.SIPMode, record.SIPLocation1, record.SIPLocation2);
  TransferAll(archive, record.ILSMode, record.ILSAlias, record.ILSServer, record.ILSPort);
}

/// Each of these schemas put its new fields in front of the previous one's.
OldFlags ReadOldSchema(ArchiveReader& archive, uint16_t schema, CRespondent& record) {
  OldFlags flags;
  // Schema 4 thus starts with the two switches, schema 3 with the SIP fields, and schemas 1 and 2
  // with the full name. Schema 0 reads nothing and leaves the record at its defaults.
  if (schema >= kSchemaWithSwitches) {
    TransferAll(archive, flags.OldH323NotUsed, flags.OldSIPNotUsed);
  }
  if (schema >= kSchemaWithSIP) {
    TransferAll(archive, flags.OldUseSIPLocation1, record.SIPLocation1, flags.OldUseSIPLocation2,
                record.SIPLocation2);
  }
  if (schema >= kFirstSchema) {
    TransferPersonalTexts(archive, record);
    TransferAll(archive, flags.OldUseDirectCall, record.DirectCallAddress);
    TransferAll(archive, flags.OldUseGateway, record.GatewayAddress, record.GatewayPhoneNumber);
    TransferAll(archive, flags.OldUseGatekeeper, record.GatekeeperPhoneNumber,
                record.GatekeeperAccount);
  }
  if (schema == kFirstSchema) {
    // In schema 1 the number is read to keep the place in the archive, and then dropped.
    record.GatekeeperPhoneNumber.clear();
  }
  return flags;
}

void UpgradeFromOldSchema(const OldFlags& flags, CRespondent& record) {
  if (!flags.OldH323NotUsed) {
    // Several flags may be set, but there is one mode: direct call comes before gateway, and
    // gateway before gatekeeper.
    record.H323Mode = flags.OldUseDirectCall   ? CRespondent::kDirectCall
                      : flags.OldUseGateway    ? CRespondent::kGatewayCall
                      : flags.OldUseGatekeeper ? CRespondent::kGatekeeperCall
                                               : CRespondent::kNoH323;
  }
  if (!flags.OldSIPNotUsed) {
    record.SIPMode = flags.OldUseSIPLocation1   ? CRespondent::kLocation1
                     : flags.OldUseSIPLocation2 ? CRespondent::kLocation2
                                                : CRespondent::kNoSIP;
  }
}

}  // namespace

void CRespondent::Serialize(ArchiveWriter& archive) const {
  TransferCurrentSchema(archive, *this);
}

// Resets the record first, as the old layouts have no ports or ILS fields: these then hold 1720,
// 389 and kNoILS instead of values from an earlier use. A schema above 5 leaves the record in this
// state.
void CRespondent::Serialize(ArchiveReader& archive, uint16_t schema) {
  *this = {};
  if (schema == kSchema) {
    TransferCurrentSchema(archive, *this);
  } else if (schema < kSchema) {
    UpgradeFromOldSchema(ReadOldSchema(archive, schema, *this), *this);
  } else {
    archive.Fail();
  }
}

}  // namespace velafon
