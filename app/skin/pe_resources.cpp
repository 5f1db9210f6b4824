/*
 * Finds resources by type and name in a Windows executable held in memory. Read walks the headers,
 * notes where each section's bytes lie and which address they load at, and locates the resource
 * tree; Find descends that tree with FindEntry and turns the leaf's address into bytes with At.
 * Nothing is copied, so the file's bytes must outlive the object and the views that Find returns.
 */
#include "app/skin/pe_resources.h"

#include <algorithm>
#include <string>

#include "platform/archive.h"
#include "platform/text.h"

// The layouts are those of Microsoft's "PE Format" document.

namespace velafon {
namespace {

constexpr uint16_t kDosSignature = 0x5A4D;
constexpr size_t kHeaderOffsetPosition = 0x3C;
constexpr uint32_t kPESignature = 0x4550;
constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
// Of the resource table's address, in the optional header.
constexpr size_t kResourceTablePosition32 = 112;
constexpr size_t kResourceTablePosition64 = 128;
constexpr size_t kEntryCountsPosition = 12;
/// Marks an entry's name as a text, and its target as another directory.
constexpr uint32_t kHighBit = 0x80000000;

// An offset past the end gives an empty view, where subspan alone would be undefined. Offsets read
// from the file can thus be passed in unchecked.
ByteView From(ByteView octets, size_t offset) {
  return octets.subspan(std::min(offset, octets.size()));
}

ArchiveReader ReaderAt(ByteView octets, size_t offset) {
  return ArchiveReader(From(octets, offset));
}

// An unknown magic number gives 0, which Read takes to mean that there are no resources.
uint32_t GetResourceAddress(ByteView optionalHeader) {
  switch (ArchiveReader(optionalHeader).ReadU16()) {
    case kMagic32:
      return ReaderAt(optionalHeader, kResourceTablePosition32).ReadU32();
    case kMagic64:
      return ReaderAt(optionalHeader, kResourceTablePosition64).ReadU32();
    default:
      return 0;
  }
}

}  // namespace

std::optional<PEResources> PEResources::Read(ByteView file) {
  ArchiveReader header = ReaderAt(file, ReaderAt(file, kHeaderOffsetPosition).ReadU32());
  if (ArchiveReader(file).ReadU16() != kDosSignature || header.ReadU32() != kPESignature) {
    return std::nullopt;
  }
  header.ReadU16();  // Machine.
  const uint16_t sectionCount = header.ReadU16();
  header.ReadBytes(12);  // Time stamp and symbol table.
  const uint16_t optionalHeaderSize = header.ReadU16();
  header.ReadU16();  // Characteristics.
  // Reading the whole optional header by its stated size also brings the reader to the section
  // table, which follows it.
  const uint32_t resourceAddress = GetResourceAddress(header.ReadBytes(optionalHeaderSize));

  PEResources resources;
  for (uint16_t i = 0; i < sectionCount && !header.Failed(); ++i) {
    header.ReadBytes(12);  // Name and size in memory.
    const uint32_t address = header.ReadU32();
    const size_t size = header.ReadU32();
    const ByteView rest = From(file, header.ReadU32());
    header.ReadBytes(16);  // Relocations, line numbers and characteristics.
    // A section that claims more bytes than the file still has is cut to what is there.
    resources.sections_.push_back({address, rest.first(std::min(size, rest.size()))});
  }
  resources.tree_ = resources.At(resourceAddress);
  if (header.Failed() || resourceAddress == 0 || resources.tree_.empty()) {
    return std::nullopt;
  }
  return resources;
}

std::optional<ByteView> PEResources::Find(std::string_view type, std::string_view name) const {
  // The tree has three levels: type, name and language.
  const std::optional<std::string_view> path[] = {type, name, std::nullopt};
  // The high bit marks a directory, so this starts at the root, offset 0. Each step needs a
  // directory to search: a leaf that comes too early or a missing name gives nullopt, which then
  // lasts to the end. The language step has no name and takes the first entry.
  std::optional<uint32_t> target = kHighBit;
  for (const std::optional<std::string_view>& step : path) {
    target = target && (*target & kHighBit) ? FindEntry(*target & ~kHighBit, step) : std::nullopt;
  }
  if (!target) {
    return std::nullopt;
  }
  ArchiveReader leaf = ReaderAt(tree_, *target);
  // Offsets within the tree count from its start, but a leaf gives its data's load address, which
  // has to go through the sections.
  const ByteView data = At(leaf.ReadU32());
  const uint32_t size = leaf.ReadU32();
  if (leaf.Failed() || size > data.size()) {
    return std::nullopt;
  }
  return data.first(size);
}

ByteView PEResources::At(uint32_t address) const {
  for (const Section& section : sections_) {
    // The first test keeps the subtraction from wrapping. In a section at 0x2000 with 0x800 bytes,
    // 0x2010 is offset 0x10 and 0x2800 is already outside.
    if (address >= section.address && address - section.address < section.contents.size()) {
      return section.contents.subspan(address - section.address);
    }
  }
  return {};
}

std::optional<uint32_t> PEResources::FindEntry(uint32_t directory,
                                               std::optional<std::string_view> name) const {
  const std::u16string upperName = ToUtf16(ToUpper(name.value_or("")));
  ArchiveReader entries = ReaderAt(tree_, size_t{directory} + kEntryCountsPosition);
  const uint32_t namedCount = entries.ReadU16();
  // Entries with a text name come before those with a number, and both are walked, as a search
  // without a name takes either kind. A search by name passes over the numbered ones.
  const uint32_t count = namedCount + entries.ReadU16();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t label = entries.ReadU32();
    const uint32_t target = entries.ReadU32();
    if (entries.Failed()) {
      break;
    }
    if (!name || ((label & kHighBit) && IsNameAt(label & ~kHighBit, upperName))) {
      return target;
    }
  }
  return std::nullopt;
}

// `upperName` must be in capitals already, since only the stored name is raised here: "Skin" in
// the file matches "SKIN". The stored length is read first, which leaves the reader at the first
// character, and each call of isNext then takes one more.
bool PEResources::IsNameAt(uint32_t offset, std::u16string_view upperName) const {
  ArchiveReader name = ReaderAt(tree_, offset);
  const auto isNext = [&name](char16_t wanted) {
    const char16_t unit = name.ReadU16();
    return (unit >= u'a' && unit <= u'z' ? unit - u'a' + u'A' : unit) == wanted;
  };
  return name.ReadU16() == upperName.size() && std::ranges::all_of(upperName, isNext) &&
         !name.Failed();
}

}  // namespace velafon
