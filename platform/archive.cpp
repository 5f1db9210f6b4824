/*
 * Turns numbers, texts and object headers into little-endian octets and back. Both sides number
 * classes and objects with one running counter, so objects must be read in the order in which they
 * were written for class references to resolve. The numbers, lengths and headers all rest on
 * WriteNumber or ReadNumber. The reader's reads pass through ReadBytes, whose bounds check turns a
 * short input into a lasting failure.
 */
#include "platform/archive.h"

#include "platform/text.h"

namespace velafon {
namespace {

// A length takes 1, 2 or 4 octets; all ones in a short form say that the next longer one follows.
constexpr uint8_t kLongerThanOctet = 0xFF;
constexpr uint16_t kLongerThanWord = 0xFFFF;
// Stands where a 16-bit length would, so that length itself can't be written in the short form.
constexpr uint16_t kUtf16Mark = 0xFFFE;

constexpr uint16_t kMissingObjectTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
// Set in a tag whose low 15 bits are the number of a class described earlier. kNewClassTag has
// this bit too and must be tested first.
constexpr uint16_t kClassReferenceBit = 0x8000;

}  // namespace

void ArchiveWriter::WriteBytes(ByteView octets) {
  AppendBytes(bytes_, octets);
}

// "Hi" becomes FF FE FF 02 48 00 69 00: the mark, the count of UTF-16 units rather than of octets,
// then the units.
void ArchiveWriter::WriteString(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  WriteU8(kLongerThanOctet);
  WriteU16(kUtf16Mark);
  WriteLength(units.size());
  for (const char16_t unit : units) {
    WriteU16(unit);
  }
}

void ArchiveWriter::WriteNarrowString(std::string_view text) {
  const std::string characters = ToLatin1(text);
  WriteLength(characters.size());
  WriteBytes(AsBytes(characters));
}

void ArchiveWriter::WriteObjectHeader(std::string_view className, uint16_t schema) {
  if (const auto known = classIndexes_.find(className); known != classIndexes_.end()) {
    WriteU16(static_cast<uint16_t>(kClassReferenceBit | known->second));
  } else {
    // The class takes a number and its object the next. The first object of a first class uses 1
    // and 2; a second object of that class is written as 8001 hex and takes 3.
    classIndexes_.emplace(className, ++lastIndex_);
    WriteU16(kNewClassTag);
    WriteU16(schema);
    WriteU16(static_cast<uint16_t>(className.size()));
    WriteBytes(AsBytes(className));
  }
  ++lastIndex_;
}

void ArchiveWriter::WriteNumber(uint32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

void ArchiveWriter::WriteLength(size_t length) {
  if (length < kLongerThanOctet) {
    WriteU8(static_cast<uint8_t>(length));
    return;
  }
  WriteU8(kLongerThanOctet);
  // 254 is written as FE and 255 as FF FF 00. The word form ends at 65533, because 65534 would
  // read as the UTF-16 mark; it goes out as FF FF FF FE FF 00 00.
  if (length < kUtf16Mark) {
    WriteU16(static_cast<uint16_t>(length));
    return;
  }
  WriteU16(kLongerThanWord);
  WriteU32(static_cast<uint32_t>(length));
}

void ArchiveReader::Fail() {
  failed_ = true;
  // With nothing left, any later read of one octet or more fails too and yields zero.
  rest_ = {};
}

ByteView ArchiveReader::ReadBytes(size_t count) {
  // A read that is too long takes nothing, not even the part that is there.
  if (count > rest_.size()) {
    Fail();
    return {};
  }
  const ByteView octets = rest_.first(count);
  rest_ = rest_.subspan(count);
  return octets;
}

std::string ArchiveReader::ReadString() {
  if (const std::optional<size_t> length = ReadLength()) {
    return FromLatin1(AsText(ReadBytes(*length)));
  }
  // The mark has been consumed, and the length behind it counts units of two octets. A second mark
  // here is a fault.
  ArchiveReader characters(ReadBytes(ReadPlainLength() * sizeof(char16_t)));
  std::u16string units;
  while (characters.Remaining() > 0) {
    units += static_cast<char16_t>(characters.ReadU16());
  }
  return FromUtf16(units);
}

std::string ArchiveReader::ReadNarrowString() {
  return FromLatin1(AsText(ReadBytes(ReadPlainLength())));
}

std::optional<uint16_t> ArchiveReader::ReadObjectHeader(std::string_view className) {
  const uint16_t tag = ReadU16();
  if (tag == kMissingObjectTag) {
    return std::nullopt;
  }
  // Stays at the end for a tag that is neither a new class nor a reference, which the test below
  // turns into a fault.
  auto described = classes_.end();
  if (tag == kNewClassTag) {
    const uint16_t schema = ReadU16();
    const std::string_view name = AsText(ReadBytes(ReadU16()));
    described = classes_.emplace(++lastIndex_, Class{std::string(name), schema}).first;
  } else if (tag >= kClassReferenceBit) {
    described = classes_.find(tag - kClassReferenceBit);
  }
  if (described == classes_.end() || described->second.name != className) {
    Fail();
    return std::nullopt;
  }
  // Counts the object as the writer does; without this, later class references would find the
  // wrong entry. A missing object takes no number.
  ++lastIndex_;
  return described->second.schema;
}

uint32_t ArchiveReader::ReadNumber(size_t size) {
  const ByteView octets = ReadBytes(size);
  uint32_t value = 0;
  // Runs over the octets received, so a failed read gives 0. 34 12 gives 1234 hex on a host of
  // either byte order.
  for (size_t i = 0; i < octets.size(); ++i) {
    value |= uint32_t{octets[i]} << (8 * i);
  }
  return value;
}

std::optional<size_t> ArchiveReader::ReadLength() {
  if (const uint8_t octet = ReadU8(); octet != kLongerThanOctet) {
    return octet;
  }
  const uint16_t word = ReadU16();
  if (word == kUtf16Mark) {
    return std::nullopt;
  }
  return word == kLongerThanWord ? ReadU32() : word;
}

size_t ArchiveReader::ReadPlainLength() {
  const std::optional<size_t> length = ReadLength();
  if (!length) {
    Fail();
  }
  return length.value_or(0);
}

}  // namespace velafon
