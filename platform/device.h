#pragma once

#include <chrono>
#include <string_view>

namespace velafon {

/// What setting up the phone needs of the machine it runs on. Tests derive from it to play a
/// machine that falls short.
class Device {
 public:
  virtual ~Device() = default;

  /// Always true here: the phone's class library is linked into the program.
  virtual bool HasSystemLibrary(std::string_view path) const;

  /// The major version of the kernel; 0 when it cannot be read.
  virtual int GetSystemMajorVersion() const;

  /// Writes to standard error, since an installer may have no display.
  virtual void ShowMessage(std::string_view caption, std::string_view text);

  virtual void Wait(std::chrono::milliseconds time);

  /// Records and reports the request. The host is never restarted.
  void RequestReset();
  bool IsResetRequested() const { return resetRequested_; }

 private:
  bool resetRequested_ = false;
};

}  // namespace velafon
