/*
 * Parses small skin texts held in memory and checks the results at two levels. The first tests
 * look up and edit raw sections and keys in a CSkinDescription; the later ones pass the same kind
 * of object to ReadWindowSkin and ReadControlSkin, which turn it into typed settings or refuse it.
 * Parsed feeds both levels, so no test here needs a skin file.
 */
#include <gmock/gmock.h>

#include "app/skin/skin_description.h"
#include "app/skin/skin_layout.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using Type = ControlSkin::Type;

CSkinDescription Parsed(std::string_view text) {
  CSkinDescription description;
  description.Parse(text);
  return description;
}

TEST(SkinDescription, FindsValuesByTheFormatsRules) {
  const struct {
    const char* text;
    const char* value;
  } kCases[] = {
      {"", "default"},
      {"; [S]\r\nk=1", "default"},
      {"[s]\r  K = 1 \t\n", "1"},
      {"[S]\nk=1;note", "1"},
      {"[S]\nk=1 ;a;b", "1 ;a"},
      {"[S]\nk=;", ""},
      {"[S]\nk", ""},
      {"[S]\nk=a=b", "a=b"},
      {"[S]\nk=1\nk=2", "2"},
      {"[S]\nother=1\n[S]\nk=2", "default"},
      {"[S]\n[S]\nk=2", "2"},
      {"[ S ]\nk=1", "default"},
      {"[S]\n[T\nk=1", "1"},
  };
  // Names match in either case, a lone carriage return ends a line, and only the last semicolon
  // starts a note. Of two equal keys the later wins, but a second [S] is not merged into a first
  // one that has keys.
  for (const auto& [text, value] : kCases) {
    EXPECT_EQ(Parsed(text).GetValue("S", "k", "default"), value) << text;
  }
  // Without a section name the lookup reads the keys above the first header.
  EXPECT_EQ(Parsed("k=1\n[S]\nk=2").GetValue("k"), "1");
}

TEST(SkinDescription, CanBeEdited) {
  CSkinDescription description = Parsed("[A]\nx=1\ny=2\nx=3\n[B]\nz=4");
  // The later x already holds 3 and names ignore case, so this edit changes nothing.
  description.SetValue("a", "X", "3");
  EXPECT_FALSE(description.IsModified());
  EXPECT_TRUE(description.RemoveKey("A", "x"));
  EXPECT_TRUE(description.IsModified());
  // Only one of the two x entries went, so the key is still listed.
  EXPECT_THAT(description.GetKeys("A"), ElementsAre("x", "y"));
  EXPECT_TRUE(description.RemoveSection("A"));
  EXPECT_FALSE(description.RemoveKey("A", "y"));
  description.SetValue("C", "w", "5");
  EXPECT_THAT(description.GetSectionNames(), ElementsAre("", "B", "C"));
  EXPECT_EQ(description.GetValue("B", "z") + description.GetValue("C", "w"), "45");
}

TEST(SkinLayout, RefusesOtherVersionsAndMalformedGeneralKeys) {
  // Rectangle=round passes in a skin without BitmapBackground; the last text below pairs the two
  // and must be refused.
  EXPECT_TRUE(ReadWindowSkin(Parsed("[General]\nVersion=2\nRectangle=round"), 0));
  for (const char* keys : {"", "Version=1", "Version=2\nX=-1", "Version=2\nHasCaption=1",
                           "Version=2\nNumModes=99999999999", "Version=2\n[DialogSize]\nY=big",
                           "Version=2\nBitmapBackground=TRUE\nRectangle=round"}) {
    EXPECT_FALSE(ReadWindowSkin(Parsed(std::string("[General]\n") + keys), 0)) << keys;
  }
}

TEST(SkinLayout, AModeInheritsEverythingButVisibility) {
  const CSkinDescription description = Parsed(
      "[ControlsMap]\n1=A\n[A]\ntype=INDICATOR\nX=1\nY=2\nW=3\nH=4\nVisible=true\n"
      "[A#1]\nX=9\nBackcolor=10\n[A#2]\nVisible=true\nBackcolor=1, 2,3");
  const ControlSkin first = ReadControlSkin(description, 1, 1);
  EXPECT_EQ(first.rect, QRect(9, 2, 3, 4));
  EXPECT_FALSE(first.visible);
  // Backcolor=10 gives only red, and the missing green and blue become 192.
  EXPECT_EQ(first.backColor, QColor(10, 192, 192));
  const ControlSkin second = ReadControlSkin(description, 2, 1);
  EXPECT_TRUE(second.visible);
  EXPECT_EQ(second.backColor, QColor(1, 2, 3));
  // ControlsMap has no entry for control 2, so it comes out hidden.
  EXPECT_EQ(ReadControlSkin(description, 0, 2).type, Type::kHidden);
}

TEST(SkinLayout, AFaultHidesTheControl) {
  for (const char* keys : {"type=Knob", "type=Button\nX=10 ;note", "type=Button\nOwnerDraw=yes",
                           "type=Slider\nOrientation=round", "type=StdControl\nVisible=false"}) {
    // Visible=true comes before the keys, so the Visible=false of the last text is the later
    // duplicate and wins.
    const auto description = Parsed(std::string("[ControlsMap]\n1=A\n[A]\nVisible=true\n") + keys);
    EXPECT_EQ(ReadControlSkin(description, 0, 1).type, Type::kHidden) << keys;
  }
}

}  // namespace
}  // namespace velafon::test
