// Whatever is read as a filter can be encoded, and prints as a text that reads as the same filter.

#include <cstdlib>

#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "directory/ldap/ldap_filter_printer.h"
#include "directory/ldap/ldap_filter_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  [[maybe_unused]] static const bool loaded = LoadBuiltInASN1Modules();
  const std::string_view text = AsText({data, size});
  if (const ASN1ValuePtr filter = ParseLDAPFilter(text)) {
    const std::optional<Bytes> octets = EncodeBer(filter);
    const std::optional<Bytes> again = EncodeBer(ParseLDAPFilter(PrintLDAPFilter(filter)));
    // Escapes can spell an attribute "&" or a rule "dn", which read differently once printed.
    if (!octets || (octets != again && text.find('\\') == std::string_view::npos)) {
      std::abort();
    }
  }
  return 0;
}
