#include "core/last_error.h"

#include <utility>

namespace velafon {

std::string LastError::GetLastErrorText() const {
  const std::string name = GetErrorName(code_);
  return detail_.empty() ? name : name + " (" + detail_ + ")";
}

bool LastError::Fail(Code code, std::string detail) {
  code_ = code.value;
  detail_ = std::move(detail);
  return false;
}

}  // namespace velafon
