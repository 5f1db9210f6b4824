#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive.h"

namespace velafon {

/// One entry of the address book: a person, and up to three ways of reaching them.
struct CRespondent {
  enum H323Choice : int32_t { kNoH323, kDirectCall, kGatewayCall, kGatekeeperCall };
  enum SIPChoice : int32_t { kNoSIP, kLocation1, kLocation2 };
  enum ILSChoice : int32_t { kNoILS, kOwnDirectory, kGivenDirectory };

  static constexpr int32_t kDefaultH323Port = 1720;
  static constexpr int32_t kDefaultILSPort = 389;

  /// How the record is described in an archive.
  static constexpr std::string_view kClassName = "CRespondent";
  static constexpr uint16_t kSchema = 5;

  /// True if nothing is missing; otherwise the message says what is.
  struct Check {
    explicit operator bool() const { return message.empty(); }

    std::string_view message;
  };

  bool operator==(const CRespondent&) const = default;

  /// What the book files the record under.
  std::string GetKey() const;
  /// Whether either name is the same, ignoring case.
  bool IsSamePerson(const CRespondent& other) const;

  /// These test only that the fields of the chosen mode are filled in.
  Check CheckH323() const;
  Check CheckSIP() const;
  Check CheckILS() const;
  Check IsValid() const;

  /// Empty for a way that is not used or fails its check.
  std::string GetH323DialString() const;
  std::string GetSIPDialString() const;
  std::string GetILSDialString() const;
  /// By the protocol that the options prefer, or else by any.
  std::string GetDialString() const;
  /// For display: the dial string, or why there is none.
  std::string GetAddressString() const;

  void Serialize(ArchiveWriter& archive) const;
  /// Reads a record that was stored with `schema`. A schema from the future fails the archive.
  void Serialize(ArchiveReader& archive, uint16_t schema);

  std::string FullName;
  std::string NickName;
  std::string Email;
  std::string ICQ;
  std::string Location;
  std::string Comments;
  std::string TimeAtLocation;
  std::string LocalWorkingTime;

  int32_t H323Mode = kNoH323;
  std::string DirectCallAddress;
  int32_t DirectCallPort = kDefaultH323Port;
  std::string GatewayAddress;
  int32_t GatewayPort = kDefaultH323Port;
  std::string GatewayPhoneNumber;
  std::string GatekeeperPhoneNumber;
  std::string GatekeeperAccount;

  int32_t SIPMode = kNoSIP;
  std::string SIPLocation1;
  std::string SIPLocation2;

  int32_t ILSMode = kNoILS;
  std::string ILSAlias;
  std::string ILSServer;
  int32_t ILSPort = kDefaultILSPort;
};

}  // namespace velafon
