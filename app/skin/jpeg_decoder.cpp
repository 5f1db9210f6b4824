#include "app/skin/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

// Needs <cstdio> before it.
#include <jpeglib.h>

namespace velafon {
namespace {

constexpr int kComponents = 3;
/// Every scan of a progressive file is a pass over the whole picture; real files have about ten.
constexpr int kMaxScans = 100;

/// libjpeg has no way to return an error, so its handler jumps back into DecodeInto.
[[noreturn]] void JumpBack(j_common_ptr decoder) {
  std::longjmp(*static_cast<std::jmp_buf*>(decoder->client_data), 1);
}

void LimitScans(j_common_ptr decoder) {
  if (reinterpret_cast<j_decompress_ptr>(decoder)->input_scan_number > kMaxScans) {
    JumpBack(decoder);
  }
}

}  // namespace

struct CJPEGDecoder::Library {
  jpeg_decompress_struct decoder{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf onError{};
};

CJPEGDecoder::CJPEGDecoder() : library_(std::make_unique<Library>()) {
  library_->decoder.err = jpeg_std_error(&library_->errors);
  jpeg_create_decompress(&library_->decoder);
  library_->decoder.client_data = &library_->onError;
  library_->decoder.progress = &library_->progress;
  library_->errors.error_exit = JumpBack;
  library_->errors.output_message = [](j_common_ptr) {};
  library_->progress.progress_monitor = LimitScans;
}

CJPEGDecoder::~CJPEGDecoder() {
  jpeg_destroy_decompress(&library_->decoder);
}

QImage CJPEGDecoder::Decode(ByteView data, PixelAllowance* allowance) {
  QImage image;
  const bool decoded = DecodeInto(data, image, allowance);
  jpeg_abort_decompress(&library_->decoder);
  return decoded ? image : QImage();
}

// The jump runs no destructors, so no object that has one may be alive here across a libjpeg call.
bool CJPEGDecoder::DecodeInto(ByteView data, QImage& image, PixelAllowance* allowance) {
  jpeg_decompress_struct& decoder = library_->decoder;
  if (setjmp(library_->onError) != 0) {
    return false;
  }
  jpeg_mem_src(&decoder, data.data(), data.size());
  jpeg_read_header(&decoder, TRUE);
  if (decoder.num_components != kComponents || decoder.image_width > kMaxSide ||
      decoder.image_height > kMaxSide) {
    return false;
  }
  const uint64_t pixels = uint64_t{decoder.image_width} * decoder.image_height;
  if (allowance) {
    if (pixels > allowance->left) {
      allowance->exceeded = true;
      return false;
    }
    allowance->left -= pixels;
  }
  jpeg_start_decompress(&decoder);
  image = QImage(static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height),
                 QImage::Format_RGB888);
  if (image.isNull()) {
    return false;
  }
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(decoder.output_scanline));
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  return true;
}

}  // namespace velafon
