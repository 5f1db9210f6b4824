#pragma once

#include <memory>

#include <QImage>

#include "platform/bytes.h"

namespace velafon {

/// Decodes JPEG files in memory with libjpeg.
class CJPEGDecoder {
 public:
  /// Larger than any screen's worth of window, and small enough to allocate without harm.
  static constexpr unsigned kMaxSide = 4096;

  CJPEGDecoder();
  ~CJPEGDecoder();

  /// A null image for a file that is damaged, too large or not of three components. One that ends
  /// early gives the rows it has, in a picture of the full size.
  QImage Decode(ByteView data);

 private:
  struct Library;

  bool DecodeInto(ByteView data, QImage& image);

  std::unique_ptr<Library> library_;
};

}  // namespace velafon
