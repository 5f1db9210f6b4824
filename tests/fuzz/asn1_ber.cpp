#include "asn1/built_in_modules.h"
#include "asn1/codec/decoder.h"
#include "asn1/coding.h"
#include "asn1/module_registry.h"
#include "tests/fuzz/asn1_checks.h"

// The input is what an LDAP server sends, in two reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  static const bool kLoaded = LoadBuiltInASN1Modules();
  if (!kLoaded) {
    std::abort();
  }
  const ByteView input(data, size);
  const Ref decoder = ASN1ModuleRegistry::CreateBerDecoder(kLDAPModule, "LDAPMessage", false);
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
