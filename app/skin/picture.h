#pragma once

#include <string_view>

#include <QImage>

class QPainter;

namespace velafon {

class CResourceModule;

/// One picture of a skin.
class CPicture {
 public:
  /// On failure the picture is unloaded.
  bool LoadJPEG(const CResourceModule& module, std::string_view name);
  void Unload() { image_ = QImage(); }

  bool IsLoaded() const { return !image_.isNull(); }
  int GetWidth() const { return image_.width(); }
  int GetHeight() const { return image_.height(); }
  QSize GetSize() const { return image_.size(); }

  void Draw(QPainter& painter, QPoint topLeft = {}) const;

 private:
  QImage image_;
};

/// Reads one picture from the skin library at `path`.
bool LoadSkinPicture(std::string_view path, std::string_view name, CPicture& picture);

}  // namespace velafon
