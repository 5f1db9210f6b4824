#pragma once

#include <memory>
#include <string_view>

class QTextBrowser;

namespace velafon {

/// The window that shows the built-in help page. It belongs to no other window, so that it can be
/// read beside any dialog.
class HelpViewer {
 public:
  HelpViewer();
  ~HelpViewer();

  /// Takes an address such as "file:velafon.htp#main". False if the page has no such topic.
  bool Show(std::string_view address);

 private:
  std::unique_ptr<QTextBrowser> window_;
};

}  // namespace velafon
