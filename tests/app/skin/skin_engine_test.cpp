/*
 * Loads skins into a live window and checks what the user would see: sizes, positions, visibility
 * and the colours of rendered pixels. Window is a dialog with two picture buttons and a volume
 * slider, and the Skin fixture builds it anew for each test. Skins come either from a plain text
 * file or from a library built on the spot. Other tests hand their data straight to the picture
 * decoder, the level meter and the preview.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window/control_ids.h"
#include "app/skin/bitmap_button.h"
#include "app/skin/dlg_skin_base.h"
#include "app/skin/jpeg_decoder.h"
#include "app/skin/level_indicator.h"
#include "app/skin/skin_preview.h"
#include "app/skin/volume_slider.h"
#include "core/format.h"
#include "platform/sound_system.h"
#include "tests/app/skin/skin_library.h"
#include "tests/app/support/widgets.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

class Window : public CDlgSkinBase {
 public:
  // The members below are built before this body runs, so AddControl receives finished widgets.
  // They are also destroyed before the base, which therefore finds no child left to delete. The
  // window is shown last, so skins are loaded into a window that is already visible.
  Window() : CDlgSkinBase(102) {
    AddControl(next, IDC_MODE_NEXT, {1, 2, 3, 4});
    AddControl(dial, IDC_DIAL, {});
    AddControl(volume, IDC_SPK, {});
    volume.InitVolume();
    show();
  }

  CBitmapButtonEx next{this};
  CBitmapButtonEx dial{this};
  CVolumeSlider volume{this};
};

// Renders the widget afresh on each call, so a change of state shows without waiting for a paint
// event. The point is in the widget's own coordinates.
QColor ColorAt(QWidget& widget, QPoint point) {
  return widget.grab().toImage().pixelColor(point);
}

std::string WriteSkin(std::string_view name, std::string_view contents) {
  const std::string path = NewScratchPath(name);
  WriteTestFile(path, contents);
  return path;
}

// Widgets has to stay a base class: bases are built before members, so the QApplication exists
// before window is made and outlives it.
class Skin : public testing::Test, public Widgets {
 protected:
  Window window;
};

TEST_F(Skin, ALibraryDressesTheWindowInEachMode) {
  ASSERT_TRUE(window.LoadSkin(MakePictureSkin()));
  EXPECT_EQ(window.size(), QSize(300, 120));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(IsAbout(ColorAt(window, {150, 100}), Qt::blue));
  EXPECT_TRUE(window.dial.isHidden()) << "Its pictures are missing.";

  // The [Next] section gives no width or height, so 40 x 20 comes from the button's pictures.
  EXPECT_EQ(window.next.geometry(), QRect(10, 10, 40, 20));
  EXPECT_TRUE(IsAbout(ColorAt(window.next, {1, 1}), Qt::white));
  window.next.setDown(true);
  EXPECT_TRUE(IsAbout(ColorAt(window.next, {1, 1}), Qt::magenta));
  window.next.setEnabled(false);
  EXPECT_TRUE(IsAbout(ColorAt(window.next, {1, 1}), Qt::gray));

  // Stepping back stops at mode 0, whereas stepping forward from the last of the two modes wraps
  // round to 0.
  window.PrevMode();
  EXPECT_EQ(window.GetMode(), 0);
  window.NextMode();
  EXPECT_EQ(window.size(), QSize(200, 80));
  // [Next#1] changes only Y, and X=10 is inherited from [Next]. The slider has no section for mode
  // 1, and as visibility is not inherited it disappears.
  EXPECT_EQ(window.next.pos(), QPoint(10, 50));
  EXPECT_TRUE(window.volume.isHidden());
  window.NextMode();
  EXPECT_EQ(window.GetMode(), 0);

  window.ResetSkin();
  EXPECT_EQ(window.size(), QSize(430, 203));
  EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(IsAbout(ColorAt(window, {5, 195}), Qt::blue));
  EXPECT_EQ(window.next.geometry(), QRect(245, 70, 70, 20));
}

TEST_F(Skin, ThePictureSliderSetsTheVolumeWithUpAsLouder) {
  ASSERT_TRUE(window.LoadSkin(MakePictureSkin()));
  const QPoint thumb = window.volume.GetThumbRect().center();
  // The thumb is 10 pixels high on a background of 100, so a centre above y = 15 means that the
  // slider starts near its loud end.
  EXPECT_LT(thumb.y(), 15);
  EXPECT_TRUE(IsAbout(ColorAt(window.volume, thumb), Qt::yellow));
  QTest::mousePress(&window.volume, Qt::LeftButton, {}, thumb);
  EXPECT_TRUE(IsAbout(ColorAt(window.volume, thumb), Qt::magenta));
  // The background covers y = 0 to 99, so this drag ends just below it and must still stop at
  // volume 0.
  QTest::mouseMove(&window.volume, {10, 100});
  QTest::mouseRelease(&window.volume, Qt::LeftButton, {}, {10, 100});
  EXPECT_EQ(GetPlaybackVolume(), 0);
  QTest::keyClick(&window.volume, Qt::Key_End);
  EXPECT_EQ(GetPlaybackVolume(), kFullVolume);
}

TEST_F(Skin, ATextSkinKeepsTheSizeInAModeThatGivesNone) {
  ASSERT_TRUE(
      window.LoadSkin(WriteSkin("plain.ski",
                                "[General]\nVersion=2\nNumModes=2\n[DialogSize]\nX=200\nY=100\n"
                                "[ControlsMap]\n1070=Left\n[Left]\ntype=StaticControl")));
  window.NextMode();
  EXPECT_EQ(window.GetMode(), 1);
  // Mode 1 has no [DialogSize#1], and the window stays at the 200 x 100 of mode 0.
  EXPECT_EQ(window.size(), QSize(200, 100));
  // The skin gives this control a type but neither a place nor a Visible key, so it stays where
  // AddControl put it and remains shown.
  EXPECT_EQ(window.next.geometry(), QRect(1, 2, 3, 4));
  EXPECT_FALSE(window.next.isHidden());
}

TEST_F(Skin, AnUnusableSkinChangesNothing) {
  const std::string kText = "[General]\nVersion=2\n[DialogSize]\nX=9\nY=9";
  const std::string library = ReadTestFile(MakeSkinLibrary(kText, {}, "x64"));
  // The complete library has to load first; otherwise the refusal of its shortened copy below
  // would prove nothing.
  ASSERT_TRUE(window.LoadSkin(WriteSkin("whole.skn", library)));
  // This takes the skin off again, so each pass of the loop starts from the plain window of 430 x
  // 203.
  ASSERT_TRUE(window.LoadSkin({}));
  // The cut copy ends 20 bytes after the start of [General], just behind "Version=2" and its line
  // end. What is left would still pass as a description, so the refusal must come from the damaged
  // library. The last library has a good preview, and one broken background is enough to refuse
  // it.
  for (const std::string& path : {
           NewScratchPath("missing.skn"),
           WriteSkin("upper.SKI", kText),
           WriteSkin("cut.skn", library.substr(0, library.find("[General]") + 20)),
           MakeSkinLibrary("[General]\nVersion=1", {}),
           MakeSkinLibrary(
               "[General]\nVersion=2\nBitmapBackground=true\nSkinPreview=A\nBackground=B",
               {{"A", MakeJPEG({8, 8}, Qt::red)}, {"B", "\xFF\xD8 damaged"}}),
       }) {
    EXPECT_FALSE(window.LoadSkin(path)) << path;
    EXPECT_EQ(window.size(), QSize(430, 203));
    EXPECT_TRUE(window.dial.isVisible());
  }
}

TEST_F(Skin, TheDecoderRefusesBadPicturesAndStaysUsable) {
  const std::string good = MakeJPEG({333, 200}, Qt::red);
  std::string huge = good;
  // In a JPEG frame header the height and width follow the marker (2 bytes), the length (2) and
  // the precision (1), hence the offset of 5. Each becomes 0x7FFF, so the picture claims 32767 x
  // 32767 pixels.
  huge.replace(huge.find("\xFF\xC0") + 5, 4, "\x7F\xFF\x7F\xFF");
  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(Qt::gray);

  // One decoder takes all the pictures in turn, so anything a failed one left behind would spoil
  // the good decode at the end.
  CJPEGDecoder decoder;
  for (const std::string& bad : {std::string(), good.substr(0, 100), huge, ToJPEG(grey)}) {
    EXPECT_TRUE(decoder.Decode(AsBytes(bad)).isNull()) << bad.size();
  }
  // Data missing at the end is tolerated, unlike the 100 byte stub above. The size comes from the
  // header, and row 0 lies well before the cut. As 333 is no multiple of 8, column 332 falls in a
  // block that is only partly used.
  const QImage cutShort = decoder.Decode(AsBytes(good).first(good.size() - 200));
  ASSERT_EQ(cutShort.size(), QSize(333, 200));
  EXPECT_TRUE(IsAbout(cutShort.pixelColor(332, 0), Qt::red));
}

// Many names can stand for one resource of the largest size, each a full picture once decoded.
TEST_F(Skin, ASkinWhosePicturesTakeTooManyPixelsIsRefused) {
  std::string largest = MakeJPEG({333, 200}, Qt::red);
  // The explicit length of 4 is needed because the bytes include zeros, where a plain literal
  // would end.
  largest.replace(largest.find("\xFF\xC0") + 5, 4, std::string("\x10\x00\x10\x00", 4));  // 4096²
  const std::string description =
      "[General]\nVersion=2\nBitmapBackground=true\nSkinPreview=A\nBackground=A\n"
      "[ControlsMap]\n1070=Next\n[Next]\ntype=Button\nOwnerDraw=true\nName=%s\nVisible=true";
  std::vector<SkinPicture> pictures = {{"A", largest}};
  for (const char* state : {"Normal", "Disabled", "Pressed", "Selected"}) {
    pictures.push_back({Format("A%s", state), largest});
    pictures.push_back({Format("Small%s", state), MakeJPEG({8, 8}, Qt::red)});
  }
  // With "Small" the description names the 4096 x 4096 picture twice, as preview and background.
  // With "A" the four states of the button name it as well, which makes six, so the limit must lie
  // between these two skins.
  EXPECT_TRUE(window.LoadSkin(MakeSkinLibrary(Format(description, "Small"), pictures)));
  EXPECT_FALSE(window.LoadSkin(MakeSkinLibrary(Format(description, "A"), pictures)));
}

TEST_F(Skin, TheMeterDrawsABarForEveryThreePixels) {
  CLevelIndicator meter;
  meter.resize(40, 12);
  meter.SetBkColor(Qt::white);
  // A width of 40 has room for 40 / 3 = 13 bars. Level 16383 lights 6 of them, and 100000 lights
  // all 13 and no more.
  for (const auto& [level, bars] : {std::pair(0U, 0), {16383U, 6}, {100000U, 13}}) {
    meter.SetPos(level);
    int coloured = 0;
    for (int x = 0; x < meter.width(); ++x) {
      coloured += ColorAt(meter, {x, 6}) != Qt::white;
    }
    // Each bar is two coloured pixels and a gap, so 6 bars give 12 coloured pixels along the row.
    EXPECT_EQ(coloured, 2 * bars) << level;
  }
  EXPECT_EQ(ColorAt(meter, {31, 6}), QColor(0, 176, 0));
}

TEST_F(Skin, ThePreviewIsCentred) {
  CPicture picture;
  ASSERT_TRUE(LoadSkinPicture(MakePictureSkin(), "SkinPreview", picture));
  CSkinPreview preview;
  preview.resize(100, 20);
  preview.SetPicture(&picture);
  // The picture is 60 wide in a preview of 100, so it starts at (100 - 60) / 2 = 20. It is taller
  // than the preview, so it also covers row 0.
  EXPECT_FALSE(IsAbout(ColorAt(preview, {19, 0}), Qt::cyan));
  EXPECT_TRUE(IsAbout(ColorAt(preview, {20, 0}), Qt::cyan));

  // This file never ends, so reading it whole would never finish. The refusal must also drop the
  // picture loaded before.
  EXPECT_FALSE(LoadSkinPicture("/dev/zero", "SkinPreview", picture));
  EXPECT_FALSE(picture.IsLoaded());
}

}  // namespace
}  // namespace velafon::test
