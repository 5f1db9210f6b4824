#include "app/desktop/property_sheet.h"

#include <algorithm>
#include <utility>

#include <QTabWidget>

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

void FocusFirstControl(QWidget& page) {
  for (QWidget* next = page.nextInFocusChain(); next != &page; next = next->nextInFocusChain()) {
    if (page.isAncestorOf(next) && next->isEnabled() && next->focusPolicy() == Qt::StrongFocus) {
      next->setFocus();
      return;
    }
  }
}

}  // namespace

PropertyPage::PropertyPage(std::string_view caption) : Form(static_cast<QWidget&>(*this)) {
  setWindowTitle(ToQt(caption));
}

void PropertyPage::Activate() {
  if (!std::exchange(initialized_, true)) {
    OnInitPage();
    ShowValues();
  }
}

PropertySheet::PropertySheet(std::string_view caption, QWidget* parent, int firstPage)
    : FormDialog(caption, parent), tabs_(MakeChild<QTabWidget>()), activeIndex_(firstPage) {
  tabs_->setUsesScrollButtons(false);
}

void PropertySheet::AddPage(PropertyPage* page) {
  tabs_->addTab(page, page->windowTitle());
}

std::optional<HelpTopic> PropertySheet::GetHelpTopic() const {
  return GetActivePage() ? GetActivePage()->GetHelpTopic() : HelpTopic::kMain;
}

void PropertySheet::OnInitDialog() {
  setLayout(MakeColumn({tabs_, MakeButtonBox("Help")}));
  ShowPage(std::clamp(activeIndex_, 0, tabs_->count() - 1));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChosen(index); });
  FocusFirstControl(*GetActivePage());
}

bool PropertySheet::Validate() {
  return GetActivePage()->Commit();
}

void PropertySheet::OnTabChosen(int index) {
  // Qt has already turned the page; a complaint must appear over the one that it is about.
  ShowPage(activeIndex_);
  if (Validate()) {
    ShowPage(index);
  }
}

void PropertySheet::ShowPage(int index) {
  const QSignalBlocker quiet(tabs_);
  activeIndex_ = index;
  GetActivePage()->Activate();
  tabs_->setCurrentIndex(index);
}

PropertyPage* PropertySheet::GetActivePage() const {
  return static_cast<PropertyPage*>(tabs_->widget(activeIndex_));
}

}  // namespace velafon
