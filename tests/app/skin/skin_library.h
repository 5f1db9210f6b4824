#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QImage>

namespace velafon::test {

std::string ToJPEG(const QImage& image);
/// A picture of one colour.
std::string MakeJPEG(QSize size, const QColor& color);
/// JPEG does not keep colours exactly.
bool IsAbout(const QColor& color, const QColor& expected);

struct SkinPicture {
  std::string name;
  std::string jpeg;
};

/// Builds a skin library with llvm-rc and lld-link, and gives its path.
std::string MakeSkinLibrary(std::string_view description, const std::vector<SkinPicture>& pictures,
                            std::string_view machine = "arm");

/// A captionless skin for the main window. Mode 0 is blue and 300 x 120, with a white "next"
/// button, a black Mute that turns into a red Speak, and a slider; mode 1 is green and 200 x 80.
std::string MakePictureSkin();

}  // namespace velafon::test
