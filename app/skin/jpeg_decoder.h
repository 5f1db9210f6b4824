#pragma once

#include <cstdint>
#include <memory>

#include <QImage>

#include "platform/bytes.h"

namespace velafon {

/// The pixels that several pictures may take together, such as all those of one skin.
struct PixelAllowance {
  uint64_t left = 0;
  /// A picture was refused because it would have taken more than was left.
  bool exceeded = false;
};

/// Decodes JPEG files in memory with libjpeg.
class CJPEGDecoder {
 public:
  /// Larger than any screen's worth of window, and small enough to allocate without harm.
  static constexpr unsigned kMaxSide = 4096;

  CJPEGDecoder();
  ~CJPEGDecoder();

  /// A null image for a file that is damaged, too large or not of three components. One that ends
  /// early gives the rows it has, in a picture of the full size. A picture is refused before it is
  /// decoded when it would take more than the allowance has left; a decoded one takes its share.
  QImage Decode(ByteView data, PixelAllowance* allowance = nullptr);

 private:
  struct Library;

  bool DecodeInto(ByteView data, QImage& image, PixelAllowance* allowance);

  std::unique_ptr<Library> library_;
};

}  // namespace velafon
