/*
 * Seals secrets with libsodium's secretbox under a random key kept in the user's data folder, and
 * opens them again. The stored text is a mark followed by the Base64 form of nonce, authentication
 * code and ciphertext. Protecting makes a missing key; unprotecting only reads it, since a new key
 * could open nothing.
 */
#include "platform/data_protection.h"

#include "platform/bytes.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/sodium_library.h"

namespace velafon {
namespace {

// The mark is followed by the Base64 form of the nonce and the box.
constexpr std::string_view kMark = "protected:v1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr size_t kOverhead = kNonceSize + crypto_secretbox_MACBYTES;

std::string KeyPath() {
  return DataFolder() + "/password.key";
}

std::optional<Bytes> ReadKey() {
  std::optional<Bytes> key = ReadFile(KeyPath(), kKeySize);
  return key && key->size() == kKeySize ? key : std::nullopt;
}

std::optional<Bytes> ReadOrMakeKey() {
  // The lock spans both the look and the write. Two processes that each found no key would
  // otherwise each store one, and texts sealed with the overwritten key could not be opened.
  const FolderLock lock(DataFolder());
  // Nothing means a file that exists but was not read, an empty list a missing file. A missing or
  // short key falls through to a new one.
  std::optional<Bytes> key = FileExists(KeyPath()) ? ReadFile(KeyPath(), kKeySize) : Bytes();
  // A key that is cut short opens nothing and may go; one that cannot be read now may be good.
  if (!key || key->size() == kKeySize) {
    return key;
  }
  key->resize(kKeySize);
  FillRandom(*key);
  return ReplaceFile(KeyPath(), *key, FileAccess::kOwnerOnly) ? key : std::nullopt;
}

std::string ToBase64(ByteView octets) {
  std::string text(sodium_base64_encoded_len(octets.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), octets.data(), octets.size(), kBase64);
  text.pop_back();  // The terminator.
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  // Base64 decodes to fewer octets than it has characters, so the text's length is room enough.
  Bytes octets(text.size());
  size_t size = 0;
  if (text.empty() || sodium_base642bin(octets.data(), octets.size(), text.data(), text.size(),
                                        nullptr, &size, nullptr, kBase64) != 0) {
    return std::nullopt;
  }
  octets.resize(size);
  return octets;
}

}  // namespace

std::optional<std::string> ProtectText(std::string_view secret) {
  InitializeSodium();
  const std::optional<Bytes> key = ReadOrMakeKey();
  if (!key) {
    return std::nullopt;
  }
  // With a 24-octet nonce and a 16-octet code, a 5-octet secret takes 45 octets. The nonce is
  // fresh on each call, so sealing the same secret twice gives different texts.
  Bytes sealed(kOverhead + secret.size());
  FillRandom(std::span(sealed).first(kNonceSize));
  if (crypto_secretbox_easy(&sealed[kNonceSize], AsBytes(secret).data(), secret.size(),
                            sealed.data(), key->data()) != 0) {
    return std::nullopt;
  }
  return std::string(kMark) + ToBase64(sealed);
}

bool IsProtectedText(std::string_view text) {
  return text.starts_with(kMark);
}

std::optional<std::string> UnprotectText(std::string_view text) {
  if (!IsProtectedText(text)) {
    return std::nullopt;
  }
  InitializeSodium();
  const std::optional<Bytes> key = ReadKey();
  const std::optional<Bytes> sealed = FromBase64(text.substr(kMark.size()));
  // Without the size test the subtraction below would wrap around. Exactly kOverhead octets stand
  // for an empty secret.
  if (!key || !sealed || sealed->size() < kOverhead) {
    return std::nullopt;
  }
  const ByteView box = ByteView(*sealed).subspan(kNonceSize);
  Bytes secret(sealed->size() - kOverhead);
  if (crypto_secretbox_open_easy(secret.data(), box.data(), box.size(), sealed->data(),
                                 key->data()) != 0) {
    return std::nullopt;
  }
  return std::string(secret.begin(), secret.end());
}

}  // namespace velafon
