/*
 * Reads the input as a PE file and passes the skin description and preview picture found in it to
 * their parsers, whose results are ignored: the run only has to survive them.
 */
#include "app/skin/jpeg_decoder.h"
#include "app/skin/resource_module.h"
#include "app/skin/skin_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  const std::optional<PEResources> library = PEResources::Read({data, size});
  if (!library) {
    return 0;
  }
  if (const std::optional<ByteView> text = library->Find(kSkinDescriptionType, "SKIN102")) {
    CSkinDescription().Parse(AsText(*text));
  }
  if (const std::optional<ByteView> picture = library->Find(kJPEGPictureType, "SkinPreview")) {
    CJPEGDecoder().Decode(*picture);
  }
  return 0;
}
