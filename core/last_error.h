#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/name_table.h"

namespace velafon {

/// Base of components that say why their last failed operation failed. Code 0 is no error.
class LastError {
 public:
  uint32_t GetLastError() const { return code_; }
  /// The error's name, followed by its detail in parentheses if there is one.
  std::string GetLastErrorText() const;
  std::string GetErrorName(Code code) const { return NameOf(names_, code, unknown_); }

 protected:
  explicit LastError(NameTable names, std::string_view unknown = kUnknownError)
      : names_(names), unknown_(unknown) {}
  ~LastError() = default;

  /// Records an error and returns false: `return Fail(kInvalidState, "operation Start");`
  bool Fail(Code code, std::string detail = {});
  void ClearLastError() { Fail(0); }

 private:
  NameTable names_;
  std::string_view unknown_;
  uint32_t code_ = 0;
  std::string detail_;
};

}  // namespace velafon
