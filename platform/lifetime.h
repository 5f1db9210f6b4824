#pragma once

#include <memory>
#include <utility>

namespace velafon {

/// A member that lets posted tasks and running callbacks find out whether its owner still exists.
/// The owner is destroyed on the thread that runs them.
class Lifetime {
 public:
  using Watcher = std::weak_ptr<const bool>;

  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  /// Expires when the owner is destroyed.
  Watcher Watch() const { return token_; }

  /// `function`, made to do nothing once the owner is gone.
  template <typename Function>
  auto Guard(Function function) const {
    return [watcher = Watch(), function = std::move(function)](auto&&... arguments) mutable {
      if (!watcher.expired()) {
        function(std::forward<decltype(arguments)>(arguments)...);
      }
    };
  }

 private:
  std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

}  // namespace velafon
