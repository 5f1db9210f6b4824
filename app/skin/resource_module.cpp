#include "app/skin/resource_module.h"

#include "app/resources/built_in_skin.h"
#include "core/system_utilities.h"
#include "platform/file.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr size_t kMaxLibrarySize = size_t{32} << 20;

}  // namespace

CResourceModule::CResourceModule(std::string_view path) : isProgram_(path.empty()) {
  if (!isProgram_) {
    file_ = ReadFile(GetModuleRelativePath(path), kMaxLibrarySize).value_or(Bytes());
    library_ = PEResources::Read(file_);
  }
}

std::optional<ByteView> CResourceModule::FindResource(std::string_view type,
                                                      std::string_view name) const {
  if (library_) {
    return library_->Find(type, name);
  }
  if (isProgram_ && type == kSkinDescriptionType && EqualsNoCase(name, kBuiltInSkinName)) {
    return GetBuiltInSkin();
  }
  return std::nullopt;
}

}  // namespace velafon
