#pragma once

// How another process of the same user reaches the running phone: over a Unix socket in the
// runtime folder, with one request and one answer for each connection.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/descriptor.h"
#include "platform/descriptor_watcher.h"

namespace velafon {

inline constexpr size_t kMaxPhoneMessageData = 4096;

/// Each waits until the phone has handled the message and gives its answer. Nothing when no phone
/// is running, the data are too long or the phone does not answer in time.
std::optional<uint32_t> SendCopyData(uint32_t number, ByteView data);
std::optional<uint32_t> SendActivationMessage(std::string_view text);

/// True when a phone has handled the request. It may take longer to end, or ask its user first.
bool SendCloseRequest();

bool IsPhoneListening();

/// What the running phone does with the messages. The results are the senders' answers.
class IPhoneMessageHandler {
 public:
  virtual ~IPhoneMessageHandler() = default;

  virtual uint32_t OnCopyData(uint32_t number, ByteView data) = 0;
  virtual uint32_t OnActivationMessage(std::string_view text) = 0;
  virtual void OnCloseRequest() = 0;
};

/// The running phone's end. The handler is called on the message loop and may destroy the server.
class PhoneMessageServer {
 public:
  explicit PhoneMessageServer(IPhoneMessageHandler& handler) : handler_(handler) {}
  ~PhoneMessageServer();

  /// False when the socket cannot be made or another phone has it. What a crash left is replaced.
  bool Listen();

 private:
  struct Endpoint {
    Descriptor socket;
    DescriptorWatcher::WatchId watch = 0;
  };
  using Connections = std::list<Endpoint>;

  void Accept();
  void Serve(Connections::iterator connection);
  Descriptor TakeOut(Connections::iterator connection);

  IPhoneMessageHandler& handler_;
  std::string path_;
  Endpoint listener_;
  Connections connections_;  // Oldest first.
  DescriptorWatcher watcher_;
};

}  // namespace velafon
