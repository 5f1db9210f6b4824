#pragma once

#include <string_view>

#include "app/desktop/form_dialog.h"

class QTabWidget;

namespace velafon {

/// One page of a PropertySheet. A page that is never shown changes none of its fields.
class PropertyPage : public QWidget, public Form {
 public:
  virtual HelpTopic GetHelpTopic() const { return HelpTopic::kMain; }

  /// Called each time the page comes to the front.
  void Activate();

 protected:
  explicit PropertyPage(std::string_view caption);

  /// Runs before the fields are first shown.
  virtual void OnInitPage() {}

 private:
  bool initialized_ = false;
};

/// A dialog of tabbed pages. A page can be left, or the sheet accepted, only if it commits.
class PropertySheet : public FormDialog {
 protected:
  PropertySheet(std::string_view caption, QWidget* parent, int firstPage = 0);

  /// The sheet owns its pages.
  void AddPage(PropertyPage* page);

  std::optional<HelpTopic> GetHelpTopic() const override;

 private:
  void OnInitDialog() override;
  bool Validate() override;
  void OnTabChosen(int index);
  void ShowPage(int index);
  PropertyPage* GetActivePage() const;

  QTabWidget* tabs_;
  int activeIndex_;
};

}  // namespace velafon
