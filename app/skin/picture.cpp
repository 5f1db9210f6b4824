#include "app/skin/picture.h"

#include <QPainter>

#include "app/skin/jpeg_decoder.h"
#include "app/skin/resource_module.h"

namespace velafon {

bool CPicture::LoadJPEG(const CResourceModule& module, std::string_view name) {
  const std::optional<ByteView> data = module.FindResource(kJPEGPictureType, name);
  image_ = data ? CJPEGDecoder().Decode(*data, &module.GetPixelAllowance()) : QImage();
  return IsLoaded();
}

void CPicture::Draw(QPainter& painter, QPoint topLeft) const {
  painter.drawImage(topLeft, image_);
}

bool LoadSkinPicture(std::string_view path, std::string_view name, CPicture& picture) {
  return picture.LoadJPEG(CResourceModule(path), name);
}

}  // namespace velafon
