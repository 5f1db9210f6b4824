#include <cstdlib>
#include <optional>

#include "asn1/built_in_modules.h"
#include "asn1/codec/decoder.h"
#include "asn1/coding.h"
#include "asn1/module_registry.h"
#include "directory/ldap/ldap_search_entry.h"
#include "tests/directory/support/listing_entries.h"
#include "tests/fuzz/asn1_checks.h"

namespace velafon {
namespace {

/// Reads each whole message as a listing does, straight from its octets, and holds that what it
/// reads so is what the general decoder makes of them; then leaves the message to that decoder.
struct ReadingComparison final : ASN1FrameReader {
  bool ReadFrame(ASN1Decoder& /*decoder*/, COctetBuffer& frame) override {
    const COctetBuffer given = frame;
    const ASN1ValuePtr decoded = DecodeBer(kLDAPModule, "LDAPMessage", given);
    if (const std::optional<LDAPSearchEntry> read = LDAPSearchEntry::Read(frame)) {
      if (!decoded || test::DescribeReadEntry(*read) != test::DescribeDecodedEntry(decoded) ||
          test::DescribeEntryOctets(*read) != test::DescribeEntryOctets(decoded)) {
        std::abort();
      }
      frame = given;
    } else if (frame != given) {
      std::abort();
    }
    return false;
  }
};

}  // namespace
}  // namespace velafon

// The input is what an LDAP server sends, in two reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  static const bool kLoaded = LoadBuiltInASN1Modules();
  if (!kLoaded) {
    std::abort();
  }
  const ByteView input(data, size);
  ReadingComparison comparison;
  const Ref decoder = ASN1ModuleRegistry::CreateBerDecoder(kLDAPModule, "LDAPMessage", false);
  decoder->SetFrameReader(&comparison);
  decoder->AddData(input.first(size / 2));
  decoder->AddData(input.subspan(size / 2));
  for (const ASN1View message : decoder->TakeAllValues()) {
    for (const bool definite : {true, false}) {
      test::CheckDecodedValue(
          message, [&](ASN1View value) { return EncodeBer(value, definite); },
          [](ByteView octets) { return DecodeBer(kLDAPModule, "LDAPMessage", octets); });
    }
  }
  return 0;
}
