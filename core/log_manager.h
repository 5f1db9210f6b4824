#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/log_category.h"
#include "core/log_flood_bound.h"
#include "core/subsystem_registry.h"
#include "platform/ref.h"

namespace velafon {

/// Keeps the log's categories by name, and the bound on what a flood of lines writes. A new
/// category replaces one of the same name.
class LogManager {
 public:
  Ref<LogCategory> CreateCategory(std::string_view name);
  void AddCategory(const Ref<LogCategory>& category);
  bool RemoveCategory(const LogCategory& category);
  Ref<LogCategory> FindCategory(std::string_view name) const;
  std::vector<std::string> GetCategoryNames() const;

  LogFloodBound& FloodBound() { return floodBound_; }

 private:
  std::map<std::string, Ref<LogCategory>, std::less<>> categories_;
  LogFloodBound floodBound_;
};

inline constexpr SubsystemName<LogManager> kLogManagerName{"Core.LogManager"};

}  // namespace velafon
