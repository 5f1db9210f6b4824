#include "sip/stack/digest/digest_hash.h"

#include <initializer_list>

#include "platform/bytes.h"
#include "platform/text.h"

namespace velafon {
namespace {

/// The digest of the fields with colons between them.
MD5Digest HashFields(std::initializer_list<std::string_view> fields) {
  MD5Context context;
  MD5Init(context);
  std::string_view separator;
  for (const std::string_view field : fields) {
    MD5UpdateText(context, separator);
    MD5UpdateText(context, field);
    separator = ":";
  }
  return MD5FinalDigest(context);
}

}  // namespace

std::string CvtHex(const MD5Digest& digest) {
  return ToHex(digest);
}

std::string DigestCalcHA1(std::string_view algorithm, std::string_view user, std::string_view realm,
                          std::string_view password, std::string_view nonce,
                          std::string_view cnonce) {
  const MD5Digest secret = HashFields({user, realm, password});
  // The session form takes the raw octets, as the sample code of RFC 2617, 5 does.
  return CvtHex(EqualsNoCase(algorithm, "md5-sess") ? HashFields({AsText(secret), nonce, cnonce})
                                                    : secret);
}

std::string DigestCalcResponse(std::string_view ha1, std::string_view nonce,
                               std::string_view nonceCount, std::string_view cnonce,
                               std::string_view qop, std::string_view method, std::string_view uri,
                               std::string_view entityHash) {
  const std::string ha2 =
      CvtHex(EqualsNoCase(qop, "auth-int") ? HashFields({method, uri, entityHash})
                                           : HashFields({method, uri}));
  return CvtHex(qop.empty() ? HashFields({ha1, nonce, ha2})
                            : HashFields({ha1, nonce, nonceCount, cnonce, qop, ha2}));
}

}  // namespace velafon
