#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/descriptor.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"

namespace velafon {

/// What a descriptor is watched for, or what it is ready for. An error or hang-up counts as both.
/// A descriptor watched for neither is still watched for an error or hang-up, when `broken` is
/// asked for: a connection that is not being read learns that its peer has reset it.
struct Readiness {
  bool read = false;
  bool write = false;
  bool broken = false;
};

/// A list of descriptors and a thread that sleeps until one of them is ready. Handlers run on the
/// current message loop, whose thread also makes every call here.
///
/// A watch fires once and must then be armed again, so a descriptor never has two notifications
/// on their way. Watches are named by numbers that are never reused, so a notification cannot reach
/// a later owner of the same descriptor.
class DescriptorWatcher {
 public:
  using WatchId = uint64_t;
  using Handler = std::function<void(Readiness)>;

  DescriptorWatcher();
  ~DescriptorWatcher();

  /// False if the system could not provide the means to watch.
  bool IsRunning() const { return thread_.joinable(); }

  WatchId Add(int descriptor, Handler handler);
  /// Asks for one notification, in place of any asked for before.
  void Arm(WatchId id, Readiness interest);
  /// Must come before the descriptor is closed.
  void Remove(WatchId id);

 private:
  struct Watch {
    int descriptor;
    Handler handler;
    bool polled = false;
  };

  void Poll(MessageLoop& loop);
  void Notify(WatchId id, Readiness readiness);

  Descriptor poller_;
  Descriptor stopSignal_;
  std::unordered_map<WatchId, Watch> watches_;
  WatchId lastId_ = 0;
  std::mutex mutex_;
  std::unordered_set<WatchId> onTheirWay_;  // Shared with the thread.
  Lifetime lifetime_;
  std::thread thread_;
};

}  // namespace velafon
