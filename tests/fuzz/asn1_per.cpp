/*
 * Decodes all but the first octet as a PER message and leaves it to CheckDecodedValue to abort if
 * encoding and decoding do not settle.
 */
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "tests/fuzz/asn1_checks.h"

// The first octet picks the type of message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  static const bool kLoaded = LoadBuiltInASN1Modules();
  constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {kH225Module, "H323-UserInformation"},
      {kH245Module, "MultimediaSystemControlMessage"},
      {kH225Module, "RasMessage"},
      {kVelafonModule, "GatewayProfile"}};
  if (!kLoaded) {
    std::abort();
  }
  if (size > 0) {
    // A first octet of 6 gives 6 % 4 = 2, a RasMessage; an empty input has none to read.
    const auto& type = kTypes[data[0] % std::size(kTypes)];
    const auto decode = [&](ByteView octets) { return DecodePer(type.first, type.second, octets); };
    test::CheckDecodedValue(decode({data + 1, size - 1}), EncodePer, decode);
  }
  return 0;
}
