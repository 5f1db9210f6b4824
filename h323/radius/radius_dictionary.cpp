#include "h323/radius/radius_dictionary.h"

#include <algorithm>
#include <limits>

namespace velafon {
namespace {

using enum RadiusValueKind;

constexpr uint8_t kMany = 255;

constexpr uint8_t kCountedCodes[] = {kRadiusAccessRequest, kRadiusAccessAccept, kRadiusAccessReject,
                                     kRadiusAccessChallenge};

constexpr RadiusAttributeInfo kAttributes[] = {
    {1, "User-Name", kString, 3, 255, {1, 1, 0, 0}},
    {2, "User-Password", kString, 18, 130, {1, 0, 0, 0}},
    {3, "CHAP-Password", kString, 19, 19, {1, 0, 0, 0}},
    {4, "NAS-IP-Address", kAddress, 6, 6, {1, 0, 0, 0}},
    {5, "NAS-Port", kInteger, 6, 6, {1, 0, 0, 0}},
    {6, "Service-Type", kInteger, 6, 6, {1, 1, 0, 0}},
    {7, "Framed-Protocol", kInteger, 6, 6, {1, 1, 0, 0}},
    {8, "Framed-IP-Address", kAddress, 6, 6, {1, 1, 0, 0}},
    {9, "Framed-IP-Netmask", kAddress, 6, 6, {1, 1, 0, 0}},
    {10, "Framed-Routing", kInteger, 6, 6, {0, 1, 0, 0}},
    {11, "Filter-Id", kText, 3, 255, {0, kMany, 0, 0}},
    {12, "Framed-MTU", kInteger, 6, 6, {1, 1, 0, 0}},
    {13, "Framed-Compression", kInteger, 6, 6, {kMany, kMany, 0, 0}},
    {14, "Login-IP-Host", kAddress, 6, 6, {kMany, kMany, 0, 0}},
    {15, "Login-Service", kInteger, 6, 6, {0, 1, 0, 0}},
    {16, "Login-TCP-Port", kInteger, 6, 6, {0, 1, 0, 0}},
    {18, "Reply-Message", kText, 3, 255, {0, kMany, kMany, kMany}},
    {19, "Callback-Number", kString, 3, 255, {1, 1, 0, 0}},
    {20, "Callback-Id", kString, 3, 255, {0, 1, 0, 0}},
    {22, "Framed-Route", kText, 3, 255, {0, kMany, 0, 0}},
    {23, "Framed-IPX-Network", kInteger, 6, 6, {0, 1, 0, 0}},
    {24, "State", kString, 3, 255, {1, 1, 0, 1}},
    {25, "Class", kString, 3, 255, {0, kMany, 0, 0}},
    {26, "Vendor-Specific", kString, 7, 255, {kMany, kMany, 0, kMany}},
    {27, "Session-Timeout", kInteger, 6, 6, {0, 1, 0, 1}},
    {28, "Idle-Timeout", kInteger, 6, 6, {0, 1, 0, 1}},
    {29, "Termination-Action", kInteger, 6, 6, {0, 1, 0, 0}},
    {30, "Called-Station-Id", kString, 3, 255, {1, 0, 0, 0}},
    {31, "Calling-Station-Id", kString, 3, 255, {1, 0, 0, 0}},
    {32, "NAS-Identifier", kString, 3, 255, {1, 0, 0, 0}},
    {33, "Proxy-State", kString, 3, 255, {kMany, kMany, kMany, kMany}},
    {34, "Login-LAT-Service", kString, 3, 255, {1, 1, 0, 0}},
    {35, "Login-LAT-Node", kString, 3, 255, {1, 1, 0, 0}},
    {36, "Login-LAT-Group", kString, 34, 34, {1, 1, 0, 0}},
    {37, "Framed-AppleTalk-Link", kInteger, 6, 6, {0, 1, 0, 0}},
    {38, "Framed-AppleTalk-Network", kInteger, 6, 6, {0, kMany, 0, 0}},
    {39, "Framed-AppleTalk-Zone", kString, 3, 255, {0, 1, 0, 0}},
    {60, "CHAP-Challenge", kString, 7, 255, {1, 0, 0, 0}},
    {61, "NAS-Port-Type", kInteger, 6, 6, {1, 0, 0, 0}},
    {62, "Port-Limit", kInteger, 6, 6, {1, 1, 0, 0}},
    {63, "Login-LAT-Port", kString, 3, 255, {1, 1, 0, 0}},
};

}  // namespace

const RadiusAttributeInfo* RadiusAttributeInfo::Find(uint8_t type) {
  const auto* found = std::ranges::find(kAttributes, type, &RadiusAttributeInfo::type);
  return found == std::end(kAttributes) ? nullptr : found;
}

size_t GetMaxRadiusAttributeCount(uint32_t code, uint8_t type) {
  const auto* column = std::ranges::find(kCountedCodes, code);
  if (column == std::end(kCountedCodes)) {
    return std::numeric_limits<size_t>::max();
  }
  const RadiusAttributeInfo* info = RadiusAttributeInfo::Find(type);
  return info ? info->maxCounts[column - kCountedCodes] : kMany;
}

}  // namespace velafon
