#pragma once

// The answer that a worker thread gives to the loop of the thread that asked.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/message_loop.h"

namespace velafon {

/// Held by whoever asked, on the thread of the loop that is current when it is made; the worker
/// gets its `Sender`. The answer runs on that loop, unless the holder was destroyed first, and
/// then nothing more reaches the loop: it outlives its users, so it is there for every post.
template <typename Answer>
class PostedAnswer {
 public:
  using Done = std::function<void(Answer)>;
  /// For any thread, once.
  using Sender = std::function<void(Answer)>;

  explicit PostedAnswer(Done done) : shared_(std::make_shared<Shared>()) {
    shared_->done = std::move(done);
  }
  ~PostedAnswer() {
    Done unwanted;
    const std::scoped_lock lock(shared_->mutex);
    unwanted = std::exchange(shared_->done, nullptr);
  }
  PostedAnswer(const PostedAnswer&) = delete;
  PostedAnswer& operator=(const PostedAnswer&) = delete;

  Sender GetSender() const {
    return [shared = shared_](Answer answer) {
      // Posted under the lock, so that the holder's destructor waits for the post.
      const std::scoped_lock lock(shared->mutex);
      if (shared->done) {
        shared->loop.Post([shared, answer = std::move(answer)]() mutable {
          Done wanted;
          {
            const std::scoped_lock taking(shared->mutex);
            wanted = std::exchange(shared->done, nullptr);
          }
          if (wanted) {
            wanted(std::move(answer));
          }
        });
      }
    };
  }

 private:
  struct Shared {
    std::mutex mutex;
    MessageLoop& loop = MessageLoop::Current();
    Done done;  ///< Empty once the answer is no longer wanted.
  };

  std::shared_ptr<Shared> shared_;
};

}  // namespace velafon
