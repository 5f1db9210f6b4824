#pragma once

#include <string_view>

#include "app/desktop/property_sheet.h"
#include "core/options.h"

namespace velafon {

/// The base of the options pages, which edit the sheet's copy of the options.
class CPropPage : public PropertyPage {
 public:
  HelpTopic GetHelpTopic() const override { return topic_; }

 protected:
  CPropPage(std::string_view caption, HelpTopic topic, Options& options)
      : PropertyPage(caption), options_(options), topic_(topic) {}

  Options& options_;

 private:
  HelpTopic topic_;
};

}  // namespace velafon
