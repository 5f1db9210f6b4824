#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace velafon {

/// The listeners of one object, which it does not own. While being notified, a listener may add or
/// remove listeners or destroy the list; one that was removed is not called any more.
template <typename Listener>
class ListenerList {
 public:
  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  ~ListenerList() { Clear(); }

  void Add(Listener* listener) { listeners_->push_back(listener); }
  void AddFirst(Listener* listener) { listeners_->insert(listeners_->begin(), listener); }

  /// False if it was not in the list.
  bool Remove(const Listener* listener) {
    const auto found = std::find(listeners_->begin(), listeners_->end(), listener);
    if (found == listeners_->end()) {
      return false;
    }
    listeners_->erase(found);
    return true;
  }

  void Clear() { listeners_->clear(); }
  bool Contains(const Listener* listener) const { return Contains(*listeners_, listener); }
  size_t GetCount() const { return listeners_->size(); }
  std::vector<Listener*> GetAll() const { return *listeners_; }

  /// `Notify(&Listener::OnEvent, code, source)`, or any function of a `Listener&`.
  template <typename Function, typename... Arguments>
  void Notify(Function function, Arguments&&... arguments) const {
    const std::shared_ptr<const List> current = listeners_;
    for (Listener* listener : List(*current)) {
      if (Contains(*current, listener)) {
        std::invoke(function, *listener, arguments...);
      }
    }
  }

 private:
  using List = std::vector<Listener*>;

  static bool Contains(const List& list, const Listener* listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
  }

  std::shared_ptr<List> listeners_ = std::make_shared<List>();
};

}  // namespace velafon
