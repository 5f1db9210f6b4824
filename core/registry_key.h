#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace velafon {

/// One key of the settings, named by its hive and its path. Every value operation opens the key on
/// demand and creates it when it does not exist yet.
class RegistryKey {
 public:
  enum class ValueType { kUnknown = -1, kString = 1, kDword = 4 };

  struct ValueInfo {
    ValueType type;
    size_t size;  ///< In bytes; a string counts as UTF-16 with its terminator.
  };

  /// Where these are left out, the object's own path and hive are meant.
  using OptionalSubKey = std::optional<std::string_view>;
  using OptionalRoot = std::optional<Hive>;

  RegistryKey(Hive root, std::string_view subKey);

  void Reset(Hive root);
  bool Exists(OptionalSubKey subKey = {}, OptionalRoot root = {}) const;

  /// A given path or hive replaces the object's own.
  bool Open(OptionalSubKey subKey = {}, OptionalRoot root = {});
  bool Create(OptionalSubKey subKey = {}, OptionalRoot root = {});
  bool DeleteKey(OptionalSubKey subKey = {}, OptionalRoot root = {});

  void Close() { open_ = false; }
  bool EnsureOpen(bool create);

  bool ValueExists(std::string_view name);
  bool DeleteValue(std::string_view name);
  ValueType GetValueType(std::string_view name);
  size_t GetValueSize(std::string_view name);
  std::optional<ValueInfo> QueryValue(std::string_view name);

  /// A value that is missing or has the other type gives the default.
  std::string GetString(std::string_view name, std::string_view defaultValue = {});
  uint32_t GetDWORD(std::string_view name, uint32_t defaultValue);

  bool SetString(std::string_view name, std::string_view text);
  bool SetDWORD(std::string_view name, uint32_t value);

 private:
  void Retarget(OptionalSubKey subKey, OptionalRoot root);
  bool SetValue(std::string_view name, const SettingValue& value);

  Hive root_;
  std::string subKey_;
  bool open_ = false;
};

}  // namespace velafon
