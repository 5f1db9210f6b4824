#include "core/name_table.h"

#include "core/format.h"

namespace velafon {

std::string NameOf(NameTable table, Code code, std::string_view unknown) {
  for (const NamedCode& entry : table) {
    if (entry.code.value == code.value) {
      return std::string(entry.name);
    }
  }
  return Format(unknown, code.value);
}

std::string OperationInState(std::string_view operation, Code state, NameTable stateNames) {
  return Format("operation %s in state %lu (%s)", operation, state.value,
                NameOf(stateNames, state));
}

}  // namespace velafon
