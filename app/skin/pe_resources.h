#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace velafon {

/// Finds named resources in the octets of a PE file, of any machine type. Every offset in the file
/// is checked, and nothing of it is run.
class PEResources {
 public:
  /// Nothing for another kind of file, and for one without resources. `file` must outlive the
  /// result.
  static std::optional<PEResources> Read(ByteView file);

  /// Type and name ignore case. Of several languages the first is taken.
  std::optional<ByteView> Find(std::string_view type, std::string_view name) const;

 private:
  struct Section {
    uint32_t address;
    ByteView contents;
  };

  /// What lies at a relative virtual address, up to the end of its section.
  ByteView At(uint32_t address) const;
  /// The offset that a directory's entry of that name leads to; without a name, its first entry's.
  std::optional<uint32_t> FindEntry(uint32_t directory, std::optional<std::string_view> name) const;
  bool IsNameAt(uint32_t offset, std::u16string_view upperName) const;

  std::vector<Section> sections_;
  ByteView tree_;
};

}  // namespace velafon
