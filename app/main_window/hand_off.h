#pragma once

// How a second start of the program gives its work to the running phone: as blocks of data that
// open with a GUID.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace velafon {

using RequestGuid = std::array<uint8_t, 16>;

/// {BA9EFD42-BF2A-45A8-848C-9224F80689C1}
inline constexpr RequestGuid GUID_HANGUP_ALL_REQUEST = {
    0x42, 0xFD, 0x9E, 0xBA, 0x2A, 0xBF, 0xA8, 0x45, 0x84, 0x8C, 0x92, 0x24, 0xF8, 0x06, 0x89, 0xC1};
/// {22E69CE0-A4BD-11D4-9593-0080AD8D7DBE}, followed by the address and a zero.
inline constexpr RequestGuid GUID_DIAL_REQUEST = {0xE0, 0x9C, 0xE6, 0x22, 0xBD, 0xA4, 0xD4, 0x11,
                                                  0x95, 0x93, 0x00, 0x80, 0xAD, 0x8D, 0x7D, 0xBE};

inline constexpr uint32_t kRequestAccepted = 0x1234;
inline constexpr uint32_t kRequestRefused = 0;

/// In characters.
inline constexpr size_t kMaxHandOffAddress = 255;

Bytes MakeDialRequest(std::string_view address);

/// The running phone's side: passes a request on to the registered IPhone, and gives the answer.
/// An exiting phone refuses every request.
uint32_t ServeHandOffRequest(uint32_t number, ByteView data);

}  // namespace velafon
