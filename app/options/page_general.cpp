/*
 * Shows the user's name, e-mail, location and comments for editing in the shared options, with the
 * build texts as plain labels at the bottom.
 */
#include "app/options/page_general.h"

#include "app/desktop/layouts.h"
#include "core/build_info.h"

namespace velafon {

CPropPageOptionsGeneral::CPropPageOptionsGeneral(Options& options)
    : CPropPage("User Information", HelpTopic::kGeneralOptions, options) {
  // The last name keeps its field and its tie to NameLast but is hidden, so the visible name field
  // edits NameFirst alone.
  setLayout(MakeColumn({
      MakeFields({
          {"&User name:", MakeEdit(kFirstName, options.NameFirst)},
          {.label = "&Last name:",
           .field = MakeEdit(kLastName, options.NameLast),
           .visible = false},
          {"&E-mail:", MakeEdit(kEmail, options.Email)},
          {"&Location:", MakeEdit(kLocation, options.Location)},
          {"&Comments:", MakeEdit(kComments, options.Comments)},
      }),
      Stretch(),
      MakeStatic(kBuildDescription, GetBuildInfo().GetFullText()),
      MakeStatic(kBuildNumber, GetBuildInfo().GetBuildText()),
  }));
}

}  // namespace velafon
