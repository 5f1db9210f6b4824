#include "core/protocol_driver.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "core/format.h"
#include "platform/message_loop.h"

namespace velafon {
namespace {

thread_local ProtocolDriver::PromptTurn* promptTurn = nullptr;

}  // namespace

ProtocolDriver::PromptTurn::PromptTurn() : outer_(std::exchange(promptTurn, this)) {}

ProtocolDriver::PromptTurn::~PromptTurn() {
  while (!woken_.empty()) {
    ProtocolDriver* driver = woken_.front();
    woken_.erase(woken_.begin());
    ticked_.push_back(driver);
    if (driver->IsRunning()) {
      driver->Tick();
    } else {
      driver->RequestTick();  // Stopped meanwhile.
    }
  }
  promptTurn = outer_;
}

ProtocolDriver::~ProtocolDriver() {
  for (PromptTurn* turn = promptTurn; turn; turn = turn->outer_) {
    std::erase(turn->woken_, this);
  }
  DetachAll();
}

void ProtocolDriver::AttachProtocol(std::unique_ptr<Protocol> protocol) {
  {
    const std::lock_guard lock(mutex_);
    protocol->driver_ = this;
    protocol->driverPlace_ = nextPlace_++;
    MarkReady(*protocol);
    protocols_.emplace(protocol->driverPlace_, std::move(protocol));
  }
  Wake();
}

std::unique_ptr<Protocol> ProtocolDriver::Detach(Protocol& protocol, bool drain, uint32_t sleepMs) {
  const std::lock_guard lock(mutex_);
  if (protocol.driver_ != this) {
    return nullptr;
  }
  if (drain) {
    RunUntilIdle(protocol, sleepMs);
  }
  const auto found = protocols_.find(protocol.driverPlace_);
  return found == protocols_.end() ? nullptr : DetachAt(found);
}

std::unique_ptr<Protocol> ProtocolDriver::DetachAt(Protocols::iterator position) {
  std::unique_ptr<Protocol> protocol = std::move(position->second);
  protocols_.erase(position);
  protocol->OnDetach();
  protocol->driver_ = nullptr;
  return protocol;
}

void ProtocolDriver::DetachAll() {
  const std::lock_guard lock(mutex_);
  // By place, since destroying one may attach or detach others.
  uint64_t from = 0;
  for (auto next = protocols_.lower_bound(from); next != protocols_.end();
       next = protocols_.lower_bound(from)) {
    from = next->first + 1;
    if (next->second.get() == running_) {
      next->second->MarkDead();
    } else {
      DetachAt(next)->Unlink();
    }
  }
}

void ProtocolDriver::MarkReady(const Protocol& protocol) {
  const std::lock_guard lock(readyMutex_);
  ready_.insert(protocol.driverPlace_);
}

std::optional<uint64_t> ProtocolDriver::TakeReady(uint64_t from) {
  const std::lock_guard lock(readyMutex_);
  const auto found = ready_.lower_bound(from);
  if (found == ready_.end()) {
    return std::nullopt;
  }
  const uint64_t place = *found;
  ready_.erase(found);
  return place;
}

void ProtocolDriver::Wake() {
  // A running tick looks at the flag itself.
  if (workPending_.exchange(true) || inTick_) {
    return;
  }
  if (promptTurn && IsRunning() &&
      std::ranges::find(promptTurn->ticked_, this) == promptTurn->ticked_.end()) {
    promptTurn->woken_.push_back(this);
  } else {
    RequestTick();
  }
}

void ProtocolDriver::ForceWake() {
  workPending_ = false;
  Wake();
}

void ProtocolDriver::Tick() {
  if (inTick_.exchange(true)) {
    return;
  }
  const uint32_t start = GetTickCount();
  {
    const std::lock_guard lock(mutex_);
    for (int pass = 0; pass < kMaxPassesPerTick && workPending_.exchange(false); ++pass) {
      RunPass();
    }
    while (!endOfTick_.empty()) {
      for (const std::function<void()>& task : std::exchange(endOfTick_, {})) {
        task();
      }
    }
  }
  inTick_ = false;
  if (workPending_) {
    RequestTick();
  }
  statistics_.ticks.Record(GetTickCount() - start);
}

void ProtocolDriver::AtEndOfTick(std::function<void()> task) {
  if (inTick_) {
    endOfTick_.push_back(std::move(task));
  } else {
    task();
  }
}

void ProtocolDriver::RunPass() {
  // In the order of attaching, as if each were looked at; those attached or given work behind the
  // pass's place are part of it, those before it wait for the next.
  for (std::optional<uint64_t> place = TakeReady(0); place; place = TakeReady(*place + 1)) {
    const auto found = protocols_.find(*place);
    if (found == protocols_.end()) {
      continue;  // Detached meanwhile.
    }
    Protocol& protocol = *found->second;
    // Its step may have attached or detached others, and may have detached itself, after which it
    // is its new owner's and is not touched here.
    if (!protocol.IsDead() && !Run(protocol)) {
      continue;
    }
    if (protocol.IsDead()) {
      DetachAt(protocols_.find(*place));
    }
  }
}

bool ProtocolDriver::Run(Protocol& protocol) {
  const uint64_t place = protocol.driverPlace_;
  const auto stillAttached = [&] {
    const auto found = protocols_.find(place);
    return found != protocols_.end() && found->second.get() == &protocol;
  };
  running_ = &protocol;
  if (!protocol.IsInitialized()) {
    protocol.Initialize();
    protocol.initialized_ = true;
  }
  if (stillAttached() && protocol.HasPendingEvents()) {
    const uint32_t start = GetTickCount();
    protocol.Step();
    statistics_.steps.Record(GetTickCount() - start);
    if (stillAttached() && protocol.HasPendingEvents()) {
      MarkReady(protocol);
      Wake();
    }
  }
  running_ = nullptr;
  return stillAttached();
}

bool ProtocolDriver::RunUntilIdle(Protocol& protocol, uint32_t sleepMs, uint32_t maxSteps) {
  for (uint32_t steps = 0; !protocol.IsIdle(); ++steps) {
    if (steps > 0) {
      if (steps == maxSteps) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    protocol.Step();
  }
  return true;
}

size_t ProtocolDriver::GetProtocolCount() const {
  const std::lock_guard lock(mutex_);
  return protocols_.size();
}

std::string ProtocolDriver::DumpProtocols() const {
  const std::lock_guard lock(mutex_);
  std::string text =
      Format("%d protocol(s) attached to this protocol driver:\n", GetProtocolCount());
  size_t number = 0;
  for (const auto& [place, protocol] : protocols_) {
    text += FormatProtocolLine(++number, *protocol);
  }
  return text;
}

}  // namespace velafon
