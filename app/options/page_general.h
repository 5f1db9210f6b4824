#pragma once

#include "app/options/prop_page.h"

namespace velafon {

/// Who the user is, and which build this is.
class CPropPageOptionsGeneral : public CPropPage {
 public:
  enum Control {
    kFirstName = 1039,
    kLastName = 1040,
    kEmail = 1041,
    kLocation = 1042,
    kComments = 1043,
    kBuildDescription = 1083,
    kBuildNumber = 1084,
  };

  explicit CPropPageOptionsGeneral(Options& options);
};

}  // namespace velafon
