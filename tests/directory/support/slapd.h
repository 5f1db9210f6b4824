#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/ldap/ldap_port.h"
#include "tests/support/peer_program.h"

namespace velafon::test {

/// OpenLDAP's server on the calling thread's host, open to anonymous version 2 clients.
class Slapd {
 public:
  /// `configuration` is the schema and database part of slapd.conf. The database starts with the
  /// entries of `ldif`, loaded by slapadd, which is much faster than ldapadd for many.
  explicit Slapd(std::string_view configuration, uint16_t port = kLDAPPort,
                 std::string_view ldif = {});

  PeerProgram& GetProgram() { return program_; }

 private:
  /// Loads the entries, and gives slapd's command line.
  static std::vector<std::string> StartSlapd(const std::string& configurationPath, uint16_t port,
                                             std::string_view ldif);

  PeerProgram program_;
};

/// An ILS directory: slapd in front of ils_server.py.
class ILSServer {
 public:
  /// Starts with `people` listed, each as ScriptedLDAPServer::ListedPerson describes.
  explicit ILSServer(uint16_t port = kLDAPPort, const std::string& timeToLive = "10",
                     int people = 0);

  /// Lists somebody, by way of ldapadd.
  void AddPerson(std::string_view email, std::string_view address,
                 std::string_view moreAttributes = {}) const;

  /// The requests since the last call, a line each, without the unbinds: "DELETE dn=...".
  std::vector<std::string> TakeRequests();
  PeerProgram& GetSlapd() { return slapd_->GetProgram(); }

 private:
  uint16_t port_;
  std::string socketPath_;
  PeerProgram script_;
  std::optional<Slapd> slapd_;
  size_t taken_ = 0;
};

}  // namespace velafon::test
