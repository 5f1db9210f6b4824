#include <cstdlib>

#include "app/skin/jpeg_decoder.h"
#include "app/skin/skin_layout.h"
#include "platform/bytes.h"

// Whatever a skin's text says, no control gets a size that a window could not have.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  CSkinDescription description;
  description.Parse(AsText({data, size}));
  for (int mode = 0; mode < 2; ++mode) {
    ReadWindowSkin(description, mode);
    for (int id = 1; id <= 4; ++id) {
      const int width = ReadControlSkin(description, mode, id).rect.width();
      if (width < 0 || width > static_cast<int>(CJPEGDecoder::kMaxSide)) {
        std::abort();
      }
    }
  }
  return 0;
}
