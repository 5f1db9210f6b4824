#include "core/options.h"

namespace velafon {

Options& GetOptions() {
  static Options options;
  return options;
}

std::string Options::GetDeviceOwnerName() {
  return {};
}

}  // namespace velafon
