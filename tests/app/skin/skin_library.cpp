/*
 * Produces JPEG pictures and complete skin libraries for tests. MakeSkinLibrary writes a
 * description, the pictures and a resource script into a scratch folder, compiles the script and
 * links the result into a DLL that holds only resources. MakePictureSkin supplies it with a
 * two-mode skin whose plain colours tell a test which picture is on show.
 */
#include "tests/app/skin/skin_library.h"

#include <cstdlib>

#include <QBuffer>

#include "core/format.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {

std::string ToJPEG(const QImage& image) {
  // The buffer need not be opened here, because Qt's image writer opens a closed device itself.
  QBuffer file;
  image.save(&file, "JPEG", 95);
  return file.data().toStdString();
}

std::string MakeJPEG(QSize size, const QColor& color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return ToJPEG(image);
}

bool IsAbout(const QColor& color, const QColor& expected) {
  // Adds up the differences of the three channels: 10 + 8 + 5 = 23 still passes, 8 + 8 + 8 = 24
  // does not. Alpha is ignored.
  return std::abs(color.red() - expected.red()) + std::abs(color.green() - expected.green()) +
             std::abs(color.blue() - expected.blue()) <
         24;
}

std::string MakeSkinLibrary(std::string_view description, const std::vector<SkinPicture>& pictures,
                            std::string_view machine) {
  const std::string folder = NewScratchPath("skin");
  std::string script = "SKIN102 SKINDESCRIPTION \"skin.ski\"\n";
  WriteTestFile(folder + "/skin.ski", description);
  for (const auto& [name, jpeg] : pictures) {
    // The name serves both as the resource's name and as the file's, so it must suit a resource
    // script and a path alike.
    script += Format("%s JPEGPICTURE \"%s.jpg\"\n", name, name);
    WriteTestFile(Format("%s/%s.jpg", folder, name), jpeg);
  }
  WriteTestFile(folder + "/skin.rc", script);
  // Both tools run inside the folder, so the bare file names resolve there. This step leaves the
  // skin.res that the linker reads, so it must come first.
  OutputOf({"llvm-rc", "-no-preprocess", "skin.rc"}, {.folder = folder});
  OutputOf(
      {"lld-link", "/dll", "/noentry", Format("/machine:%s", machine), "/out:skin.skn", "skin.res"},
      {.folder = folder});
  return folder + "/skin.skn";
}

std::string MakePictureSkin() {
  std::vector<SkinPicture> pictures = {
      {"SkinPreview", MakeJPEG({60, 40}, Qt::cyan)},
      {"Wide", MakeJPEG({300, 120}, Qt::blue)},
      {"Narrow", MakeJPEG({200, 80}, Qt::green)},
      {"VolBackground", MakeJPEG({20, 100}, Qt::gray)},
      {"VolNormal", MakeJPEG({10, 10}, Qt::yellow)},
      {"VolPressed", MakeJPEG({10, 10}, Qt::magenta)},
  };
  // Three buttons in four states give twelve pictures, named like NextNormal or MutePressed. The
  // first entry spells out std::pair so that the type of the list can be deduced.
  for (const auto& [name, color] :
       {std::pair("Next", Qt::white), {"Mute", Qt::black}, {"Speak", Qt::red}}) {
    for (const auto& [state, shown] : {std::pair("Normal", color),
                                       {"Selected", Qt::cyan},
                                       {"Pressed", Qt::magenta},
                                       {"Disabled", Qt::gray}}) {
      pictures.push_back({Format("%s%s", name, state), MakeJPEG({40, 20}, shown)});
    }
  }
  // "wide" and "narrow" differ in case from the picture names on purpose of lookup by either case.
  // Mute and Speak share one place, and Speak has no Visible key, so it starts hidden. No picture
  // is made for Dial, which leaves its button without any. Only Next has a section for mode 1.
  return MakeSkinLibrary(R"(
    [General]
    Version=2
    NumModes=2
    HasCaption=false
    BitmapBackground=true
    SkinPreview=SkinPreview
    Background=wide
    Background#1=narrow
    [ControlsMap]
    1070=Next
    1016=Mute
    1081=Speak
    1010=Volume
    1005=NoPictures
    [Next]
    type=Button
    OwnerDraw=true
    Name=Next
    X=10
    Y=10
    Visible=true
    [Next#1]
    Y=50
    Visible=true
    [Mute]
    type=Button
    OwnerDraw=true
    Name=Mute
    X=60
    Y=10
    Visible=true
    [Speak]
    type=Button
    OwnerDraw=true
    Name=Speak
    X=60
    Y=10
    [Volume]
    type=Slider
    OwnerDraw=true
    Orientation=vertical
    Name=Vol
    X=270
    Y=10
    Visible=true
    [NoPictures]
    type=Button
    OwnerDraw=true
    Name=Dial
    Visible=true
  )",
                         pictures);
}

}  // namespace velafon::test
