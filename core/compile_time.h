#pragma once

#include <string>

namespace velafon {

/// When a build was made, in the compiler's forms: "Nov 17 2002" and "00:09:43".
struct CompileTime {
  std::string date;
  std::string time;
};

/// That of this program. SOURCE_DATE_EPOCH fixes it for a reproducible build.
CompileTime GetCompileTime();

}  // namespace velafon
