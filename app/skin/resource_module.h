#pragma once

#include <optional>
#include <string_view>

#include "app/skin/jpeg_decoder.h"
#include "app/skin/pe_resources.h"
#include "platform/bytes.h"

namespace velafon {

inline constexpr std::string_view kSkinDescriptionType = "SKINDESCRIPTION";
inline constexpr std::string_view kJPEGPictureType = "JPEGPICTURE";

/// Where a skin's resources come from: a skin library, or for an empty path the program itself.
class CResourceModule {
 public:
  /// A bare file name is looked for beside the program.
  explicit CResourceModule(std::string_view path);
  CResourceModule(const CResourceModule&) = delete;
  CResourceModule& operator=(const CResourceModule&) = delete;

  bool IsLoaded() const { return isProgram_ || library_.has_value(); }

  /// The octets live as long as the module.
  std::optional<ByteView> FindResource(std::string_view type, std::string_view name) const;

  /// What the pictures read from the module may take in all: as much as four of the largest. One
  /// resource can stand behind many names, so the size of the file does not bound it.
  PixelAllowance& GetPixelAllowance() const { return pixels_; }

 private:
  static constexpr uint64_t kMaxPixels =
      4 * uint64_t{CJPEGDecoder::kMaxSide} * CJPEGDecoder::kMaxSide;

  bool isProgram_;
  Bytes file_;
  std::optional<PEResources> library_;
  mutable PixelAllowance pixels_{kMaxPixels};
};

}  // namespace velafon
