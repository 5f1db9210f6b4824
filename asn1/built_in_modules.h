#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

// The schema modules of asn1/modules/, whose images the build compiles into the program.

namespace velafon {

// The names under which they are registered.
inline constexpr std::string_view kH245Module = "H.245";
inline constexpr std::string_view kH225Module = "H.225";
inline constexpr std::string_view kLDAPModule = "LDAP";
inline constexpr std::string_view kVelafonModule = "Velafon";

enum ASN1ModuleResource : uint32_t {
  kH245ModuleResource = 250,
  kH225ModuleResource = 251,
  kLDAPModuleResource = 252,
  kVelafonModuleResource = 253,
};

/// Empty when there is no such resource.
ByteView FindASN1ModuleResource(uint32_t resourceId);

/// Loads those of the four that are not in the registry yet, and links all modules.
bool LoadBuiltInASN1Modules();

}  // namespace velafon
