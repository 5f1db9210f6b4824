#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "asn1/view.h"
#include "core/octet_buffer.h"

namespace velafon {

/// One entry of a listing (RFC 2251 section 4.5.2): its name, and each attribute's type and values,
/// as octet strings. A listing brings entries by the thousand, so each is read straight from the
/// octets of its message, which it keeps, into two lists rather than a value for every field.
class LDAPSearchEntry {
 public:
  /// Reads an LDAPMessage that holds a SearchResultEntry in the form that servers send: definite
  /// lengths, strings in one piece, each component once and in order, and no controls. Nothing for
  /// any other message, which is for the general decoder; it reads this one to the same entry.
  static std::optional<LDAPSearchEntry> Read(COctetBuffer& message);
  /// From a decoded SearchResultEntry; what is absent is empty.
  static LDAPSearchEntry FromValue(ASN1View entry);

  /// Of the message that it was read from; 0 for one made from a value.
  uint32_t GetMessageID() const { return messageId_; }
  /// The message that it was read from, as the general decoder gives it; null for one made from
  /// a value.
  ASN1ValuePtr DecodeMessage() const;
  ByteView GetObjectName() const { return Get(objectName_); }
  size_t GetAttributeCount() const { return attributes_.size(); }
  ByteView GetType(size_t attribute) const { return Get(attributes_[attribute].type); }
  size_t GetValueCount(size_t attribute) const { return attributes_[attribute].valueCount; }
  ByteView GetValue(size_t attribute, size_t value) const {
    return Get(values_[attributes_[attribute].firstValue + value]);
  }

 private:
  /// Where a string lies in the octets.
  struct Piece {
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  struct Attribute {
    Piece type;
    uint32_t firstValue = 0;
    uint32_t valueCount = 0;
  };

  LDAPSearchEntry() = default;
  ByteView Get(Piece piece) const { return ByteView(octets_).subspan(piece.offset, piece.size); }
  Piece Locate(ByteView string) const;
  Piece Append(ByteView string);
  bool ReadMessage();
  bool ReadAttributes(ByteView list);
  /// Calls `visit(type, values)` for each attribute while it gives true; false for a list in
  /// another form.
  template <typename Visit>
  static bool ForEachAttribute(ByteView list, Visit visit);
  template <typename Visit>
  static bool ForEachValue(ByteView values, Visit visit);

  /// Those of the message, or of the strings alone for one made from a value.
  COctetBuffer octets_;
  bool isMessage_ = false;
  uint32_t messageId_ = 0;
  Piece objectName_;
  std::vector<Attribute> attributes_;
  std::vector<Piece> values_;
};

}  // namespace velafon
