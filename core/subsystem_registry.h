#pragma once

// The process-wide map by which services find each other. It owns nothing.

#include <any>
#include <string_view>
#include <type_traits>

namespace velafon {

/// The name of a service together with its type, declared beside that type:
/// `inline constexpr SubsystemName<TimerManager> kTimerManagerName{"Core.TimerManager"};`
template <typename T>
struct SubsystemName {
  std::string_view text;
};

namespace subsystem_registry {
bool Add(std::string_view name, std::any object);
const std::any* Find(std::string_view name);
void Remove(std::string_view name);
}  // namespace subsystem_registry

/// False if the name is taken.
template <typename T>
bool RegisterSubsystem(SubsystemName<T> name, std::type_identity_t<T>* object) {
  return subsystem_registry::Add(name.text, object);
}

/// Null if the service is absent.
template <typename T>
T* FindSubsystem(SubsystemName<T> name) {
  T* const* object = std::any_cast<T*>(subsystem_registry::Find(name.text));
  return object ? *object : nullptr;
}

/// Returns what was registered.
template <typename T>
T* UnregisterSubsystem(SubsystemName<T> name) {
  T* object = FindSubsystem(name);
  subsystem_registry::Remove(name.text);
  return object;
}

/// Keeps a service registered for as long as it exists itself. If the name is taken it does
/// nothing.
class SubsystemRegistration {
 public:
  template <typename T>
  SubsystemRegistration(SubsystemName<T> name, std::type_identity_t<T>* object)
      : name_(name.text), registered_(RegisterSubsystem(name, object)) {}
  SubsystemRegistration(const SubsystemRegistration&) = delete;
  SubsystemRegistration& operator=(const SubsystemRegistration&) = delete;
  ~SubsystemRegistration();

  bool IsRegistered() const { return registered_; }

 private:
  std::string_view name_;
  bool registered_;
};

}  // namespace velafon
