/*
 * Supplies the LDAP port, where 0 means the default 389.
 */
#pragma once

#include <cstdint>

namespace velafon {

inline constexpr uint32_t kLDAPPort = 389;

constexpr uint32_t LDAPPortOrDefault(uint32_t port) {
  return port == 0 ? kLDAPPort : port;
}

}  // namespace velafon
