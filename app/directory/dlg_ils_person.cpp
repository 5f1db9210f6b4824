#include "app/directory/dlg_ils_person.h"

#include <algorithm>
#include <vector>

#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include "app/desktop/layouts.h"
#include "core/name_table.h"
#include "core/options.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr NamedCode kCategoryNames[] = {
    {kCategoryPersonal, "Personal"}, {kCategoryBusiness, "Business"}, {kCategoryAdult, "Adult"}};

std::string_view DescribeCapabilities(const CILSPersonListItem::Person& person) {
  if (person.audio) {
    return person.video ? "Audio and video" : "Audio only";
  }
  return person.video ? "Video only" : "Not audio/video capable";
}

std::string DescribeCategories(uint32_t categories) {
  std::vector<std::string> names;
  for (const auto& [category, name] : kCategoryNames) {
    if (categories & category.value) {
      names.emplace_back(name);
    }
  }
  return Join(names, ", ");
}

/// A dial string is read off or copied from here, so it is shown whole; but a name that the server
/// sent may be of any length, and the dialog must still fit on the screen, so one longer than half
/// of it scrolls.
QLineEdit* ShowWhole(QLineEdit* display) {
  // The line edit's own margins beside the text, and room for its cursor.
  constexpr int kTextMargins = 2 * 2 + 1;
  QStyleOptionFrame option;
  option.initFrom(display);
  option.lineWidth = display->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, display);
  const QSize text(display->fontMetrics().horizontalAdvance(display->text()) + kTextMargins,
                   display->fontMetrics().height());
  const int whole =
      display->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, display).width();
  display->setMinimumWidth(std::min(whole, display->screen()->availableGeometry().width() / 2));
  return display;
}

}  // namespace

CDlgILSPerson::CDlgILSPerson(const CILSPersonListItem& item, QWidget* parent)
    : FormDialog("Person properties", parent) {
  const CILSPersonListItem::Person person = item.GetPerson();
  setLayout(MakeColumn({
      MakeFields({
          {"Name to call:", MakeDisplay(kNameToCall, person.commonName)},
          {"First name:", MakeDisplay(kFirstName, person.firstName)},
          {"Last name:", MakeDisplay(kLastName, person.lastName)},
          {"E-mail:", MakeDisplay(kEmail, person.email)},
          {"Location:", MakeDisplay(kLocation, person.location)},
          {"Country:", MakeDisplay(kCountry, person.country)},
          {"Address:", MakeDisplay(kAddress, item.GetAddressText())},
          {"Hidden", MakeDisplay(kHidden, person.listed ? "No" : "Yes")},
          {"Capabilities:", MakeDisplay(kCapabilities, DescribeCapabilities(person))},
          {"Category:", MakeDisplay(kCategory, DescribeCategories(person.categories))},
          {"Application:", MakeDisplay(kApplication, person.application)},
          {"App. GUID:", MakeDisplay(kApplicationGuid, person.applicationGuid)},
          {"Comments:", MakeDisplay(kComments, person.comment)},
      }),
      MakeGroup(
          "Velafon dial strings:",
          MakeFields({
              {"using ILS:", ShowWhole(MakeDisplay(kILSDialString, item.GetILSAddressString()))},
              {"direct H.323:",
               ShowWhole(MakeDisplay(kDirectDialString, item.GetIPAddressString()))},
          })),
      MakeRow({Stretch(), MakeButton(kOk, "OK", [this] { accept(); })}),
  }));
  SetInitialSize(68);
}

}  // namespace velafon
