/*
 * Opens the help at each topic and at each link of the page, and checks that the viewer finds the
 * place.
 */
#include "app/help/help_viewer.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "app/resources/help_page.h"
#include "core/system_utilities.h"
#include "tests/app/support/widgets.h"

namespace velafon::test {
namespace {

struct Help : testing::Test, Widgets {
  HelpViewer viewer;
};

TEST_F(Help, EveryTopicOpensAtItsHeading) {
  int topics = 0;
  for (int number = 0; number < 100; ++number) {
    const std::string_view address = GetHelpTopicAddress(static_cast<HelpTopic>(number));
    // A number that is no topic gives an empty address, which Show must refuse.
    ASSERT_EQ(viewer.Show(address), !address.empty()) << address;
    if (address.empty()) {
      continue;
    }
    ++topics;
    const auto& window = *static_cast<QTextBrowser*>(QApplication::topLevelWidgets().at(0));
    const QString title = window.windowTitle().section(" - ", 0, 0);
    // A heading near the end of the page cannot scroll up to the top, so a scroll bar at its
    // maximum counts as well.
    const bool atEnd = window.verticalScrollBar()->value() == window.verticalScrollBar()->maximum();
    EXPECT_TRUE(atEnd || window.cursorForPosition({20, 20}).block().text() == title) << address;
  }
  // Without this count the loop would pass even if no number gave an address.
  EXPECT_EQ(topics, 11);
}

TEST_F(Help, EveryLinkLeadsToATopic) {
  const QString page = ToQt(AsText(GetHelpPage()));
  for (const auto& link : QRegularExpression(R"-(href="([^"]*)")-").globalMatch(page)) {
    EXPECT_TRUE(viewer.Show("file:velafon.htp" + FromQt(link.captured(1))));
  }
  EXPECT_FALSE(viewer.Show("file:velafon.htp#nothing"));
}

}  // namespace
}  // namespace velafon::test
