#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace velafon {

/// Hands out identifiers from a range and maps them to objects, usually pointers. Identifiers rise,
/// starting one above the lowest, and come back only after the range has been gone through.
/// "No object" is `T{}`. An identifier is found in constant time, however many are in use.
template <typename T>
class IdMap {
 public:
  /// Identifiers from `reservedFrom` to `reservedTo` are never handed out, and `reservedFrom` is
  /// the invalid identifier.
  explicit IdMap(uint32_t lowest = 1, uint32_t highest = std::numeric_limits<uint32_t>::max(),
                 uint32_t reservedFrom = 0, uint32_t reservedTo = 0)
      : lowest_(lowest),
        highest_(highest),
        reservedFrom_(reservedFrom),
        reservedTo_(reservedTo),
        cursor_(lowest - 1) {
    NextFreeId();
  }
  // The index points into the map, whose nodes a move takes along and a copy would not.
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;
  IdMap(IdMap&&) noexcept = default;
  IdMap& operator=(IdMap&&) noexcept = default;
  ~IdMap() = default;

  /// The invalid identifier if none is free.
  uint32_t Allocate(T object) {
    const uint32_t id = NextFreeId();
    if (id != reservedFrom_) {
      Insert(id, std::move(object));
    }
    return id;
  }

  /// False if `id` is in use. The range is not checked.
  bool Insert(uint32_t id, T object) {
    const auto [entry, added] = entries_.emplace(id, std::move(object));
    if (added) {
      index_.emplace(id, entry);
    }
    return added;
  }

  T Release(uint32_t id) {
    const auto found = index_.find(id);
    if (found == index_.end()) {
      return T{};
    }
    T object = std::move(found->second->second);
    entries_.erase(found->second);
    index_.erase(found);
    return object;
  }

  /// Returns the previous object. Changes nothing if `id` is not in use.
  T Replace(uint32_t id, T object) {
    const auto found = index_.find(id);
    return found == index_.end() ? T{} : std::exchange(found->second->second, std::move(object));
  }

  bool Contains(uint32_t id) const { return index_.contains(id); }

  T Lookup(uint32_t id) const {
    const auto found = index_.find(id);
    return found == index_.end() ? T{} : found->second->second;
  }

  /// The invalid identifier if `object` is not in the map.
  uint32_t IdOf(const T& object) const {
    for (const auto& [id, candidate] : entries_) {
      if (candidate == object) {
        return id;
      }
    }
    return reservedFrom_;
  }

  size_t GetCount() const { return entries_.size(); }
  /// Pairs of identifier and object, by rising identifier.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  uint32_t NextFreeId() {
    bool passedReserved = false;
    bool wrapped = false;
    while (true) {
      ++cursor_;
      if (cursor_ >= reservedFrom_ && cursor_ <= reservedTo_) {
        if (std::exchange(passedReserved, true)) {
          return reservedFrom_;
        }
        cursor_ = reservedTo_;
      } else if (cursor_ > highest_) {
        if (std::exchange(wrapped, true)) {
          return reservedFrom_;
        }
        cursor_ = lowest_ - 1;
      } else if (!Contains(cursor_)) {
        return cursor_;
      }
    }
  }

  uint32_t lowest_;
  uint32_t highest_;
  uint32_t reservedFrom_;
  uint32_t reservedTo_;
  uint32_t cursor_;
  std::map<uint32_t, T> entries_;  // For the order of identifiers.
  std::unordered_map<uint32_t, typename std::map<uint32_t, T>::iterator> index_;
};

}  // namespace velafon
