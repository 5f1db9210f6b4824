#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log_category.h"
#include "core/log_flood_bound.h"
#include "core/subsystem_registry.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"
#include "platform/ref.h"

namespace velafon {

/// Keeps the log's categories by name, and the bound on what a flood of lines writes. A new
/// category replaces one of the same name.
class LogManager {
 public:
  LogManager() = default;
  LogManager(const LogManager&) = delete;
  LogManager& operator=(const LogManager&) = delete;
  /// The log closes: a flood still on has its count written.
  ~LogManager();

  Ref<LogCategory> CreateCategory(std::string_view name);
  void AddCategory(const Ref<LogCategory>& category);
  bool RemoveCategory(const LogCategory& category);
  Ref<LogCategory> FindCategory(std::string_view name) const;
  std::vector<std::string> GetCategoryNames() const;

  LogFloodBound& FloodBound() { return floodBound_; }
  /// A flood of lines has begun: its count is written once a second of the tick clock brings
  /// fewer lines, without waiting for another line to be logged.
  void WatchFlood();

 private:
  void JudgeFlood();
  void TellEased(std::optional<size_t> left) const;

  std::map<std::string, Ref<LogCategory>, std::less<>> categories_;
  LogFloodBound floodBound_;
  MessageLoop::TimerId floodTimer_ = MessageLoop::kNoTimer;
  Lifetime lifetime_;
};

inline constexpr SubsystemName<LogManager> kLogManagerName{"Core.LogManager"};

}  // namespace velafon
