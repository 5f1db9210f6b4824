#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace velafon {

/// Writes the archive format of the address book and the schema modules: little-endian numbers,
/// texts behind their length, and a header before each object that names its class.
class ArchiveWriter {
 public:
  void WriteU8(uint8_t value) { WriteNumber(value, sizeof(value)); }
  void WriteU16(uint16_t value) { WriteNumber(value, sizeof(value)); }
  void WriteU32(uint32_t value) { WriteNumber(value, sizeof(value)); }
  void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
  void WriteBytes(ByteView octets);

  /// A text as UTF-16, behind the mark FF FE FF.
  void WriteString(std::string_view text);
  /// A text as Latin-1.
  void WriteNarrowString(std::string_view text);

  /// Describes the class before its first object and refers to that description afterwards.
  void WriteObjectHeader(std::string_view className, uint16_t schema);

  const Bytes& GetBytes() const { return bytes_; }

 private:
  void WriteNumber(uint32_t value, size_t size);
  void WriteLength(size_t length);

  Bytes bytes_;
  std::map<std::string, uint32_t, std::less<>> classIndexes_;
  uint32_t lastIndex_ = 0;  // Classes and objects are numbered together, from 1.
};

/// Reads what `ArchiveWriter` writes, from octets that outlive the reader. After the first fault
/// every read gives zero or an empty text, so `Failed` needs asking only once per record.
class ArchiveReader {
 public:
  explicit ArchiveReader(ByteView octets) : rest_(octets) {}

  bool Failed() const { return failed_; }
  /// For a caller that finds a value it cannot accept.
  void Fail();
  size_t Remaining() const { return rest_.size(); }

  uint8_t ReadU8() { return static_cast<uint8_t>(ReadNumber(sizeof(uint8_t))); }
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadNumber(sizeof(uint16_t))); }
  uint32_t ReadU32() { return ReadNumber(sizeof(uint32_t)); }
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  ByteView ReadBytes(size_t count);

  /// A text of either form.
  std::string ReadString();
  /// A Latin-1 text; one marked as UTF-16 is a fault.
  std::string ReadNarrowString();

  /// The schema number of the object that follows. Nothing for the mark of a missing object, and
  /// on a fault, which an object of another class is.
  std::optional<uint16_t> ReadObjectHeader(std::string_view className);

 private:
  struct Class {
    std::string name;
    uint16_t schema;
  };

  uint32_t ReadNumber(size_t size);
  /// Nothing when the mark of UTF-16 stands in the length's place.
  std::optional<size_t> ReadLength();
  size_t ReadPlainLength();

  ByteView rest_;
  bool failed_ = false;
  std::map<uint32_t, Class> classes_;
  uint32_t lastIndex_ = 0;
};

}  // namespace velafon
