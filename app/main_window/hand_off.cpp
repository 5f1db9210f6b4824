#include "app/main_window/hand_off.h"

#include <algorithm>

#include "app/desktop/phone.h"
#include "core/options.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr size_t kGuidSize = std::tuple_size_v<RequestGuid>;

}  // namespace

Bytes MakeDialRequest(std::string_view address) {
  Bytes request = ToBytes(GUID_DIAL_REQUEST);
  AppendBytes(request, AsBytes(address));
  // The block has room for two octets a character, and more where UTF-8 needs it.
  request.resize(kGuidSize + std::max(2 * (CountCharacters(address) + 1), address.size() + 1));
  return request;
}

uint32_t ServeHandOffRequest(uint32_t number, ByteView data) {
  IPhone* phone = FindSubsystem(kPhoneName);
  // A phone on its way out, waiting for its peers' last answers, would drop what it is handed: the
  // new start says that another phone runs instead.
  if (!phone || phone->IsExiting() || number != 0 || data.size() < kGuidSize) {
    return kRequestRefused;
  }
  const ByteView guid = data.first(kGuidSize);
  if (std::ranges::equal(guid, GUID_HANGUP_ALL_REQUEST)) {
    phone->HangupAll();
    return kRequestAccepted;
  }
  if (!std::ranges::equal(guid, GUID_DIAL_REQUEST)) {
    return kRequestRefused;
  }
  if (GetOptions().PopupOnOutgoingCall) {
    phone->BringToFront();
  }
  if (const std::string_view text = AsText(data.subspan(kGuidSize)); text.size() > 1) {
    phone->Dial(text.substr(0, text.find('\0')));
  }
  return kRequestAccepted;
}

}  // namespace velafon
