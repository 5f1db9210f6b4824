#include "app/help/help_viewer.h"

#include <optional>

#include <QShortcut>
#include <QTextBrowser>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"
#include "app/resources/help_page.h"
#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr std::string_view kPageAddress = "file:velafon.htp#";
constexpr QSize kWindowSize(680, 560);
constexpr int kPageMargin = 14;

std::optional<std::string_view> FindTopicTitle(std::string_view anchor) {
  const std::string opening = Format(R"(<h2><a name="%s">)", anchor);
  std::string_view page = AsText(GetHelpPage());
  const size_t start = page.find(opening);
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  page.remove_prefix(start + opening.size());
  return page.substr(0, page.find('<'));
}

void GoToTopic(QTextBrowser& window, std::string_view anchor) {
  window.setWindowTitle(ToQt(Format("%s - Velafon Help", FindTopicTitle(anchor).value_or(""))));
  ActivateWindow(window);
  window.scrollToAnchor(ToQt(anchor));
}

std::unique_ptr<QTextBrowser> MakeWindow() {
  auto window = std::make_unique<QTextBrowser>();
  window->resize(kWindowSize);
  window->document()->setDocumentMargin(kPageMargin);
  window->setHtml(ToQt(AsText(GetHelpPage())));
  window->setOpenLinks(false);
  QObject::connect(
      window.get(), &QTextBrowser::anchorClicked,
      [&browser = *window](const QUrl& link) { GoToTopic(browser, FromQt(link.fragment())); });
  MakeChild<QShortcut>(QKeySequence::Cancel, window.get(), window.get(), &QWidget::close);
  return window;
}

}  // namespace

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

bool HelpViewer::Show(std::string_view address) {
  if (!ConsumePrefix(address, kPageAddress) || !FindTopicTitle(address)) {
    return false;
  }
  if (!window_) {
    window_ = MakeWindow();
  }
  GoToTopic(*window_, address);
  return true;
}

}  // namespace velafon
