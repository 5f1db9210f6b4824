/*
 * Opens log streams tagged "App", at info level unless told otherwise.
 */
#pragma once

#include "core/log.h"

namespace velafon {

inline LogStream LogApp(LogLevel level = LogLevel::kInfo) {
  return Log(level, "App");
}

}  // namespace velafon
