/*
 * Loads the input as a module image, then dumps each type it lists and creates, checks, prints and
 * encodes a value of it, looking only for crashes.
 */
#include "asn1/coding.h"
#include "asn1/module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  ASN1Module module("Fuzzed");
  module.LoadImage({data, size});
  for (const std::string& name : module.ListTypeNames()) {
    std::string text;
    module.FindType(name)->Dump(text, 0, 2);
    const ASN1ValuePtr value = module.CreateValue(name);
    ASN1View(value).IsValid();
    ASN1View(value).Print();
    EncodeBer(value);
  }
  return 0;
}
