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
    protocols_.push_back(std::move(protocol));
  }
  Wake();
}

std::unique_ptr<Protocol> ProtocolDriver::Detach(Protocol& protocol, bool drain, uint32_t sleepMs) {
  const std::lock_guard lock(mutex_);
  if (protocol.driver_ == this && drain) {
    RunUntilIdle(protocol, sleepMs);
  }
  const auto found = std::ranges::find(protocols_, &protocol, &std::unique_ptr<Protocol>::get);
  return found == protocols_.end() ? nullptr : DetachAt(found - protocols_.begin());
}

std::unique_ptr<Protocol> ProtocolDriver::DetachAt(size_t index) {
  std::unique_ptr<Protocol> protocol = std::move(protocols_[index]);
  protocol->OnDetach();
  protocol->driver_ = nullptr;
  return protocol;
}

void ProtocolDriver::DetachAll() {
  const std::lock_guard lock(mutex_);
  for (size_t i = 0; i < protocols_.size(); ++i) {
    if (!protocols_[i]) {
      continue;
    }
    if (protocols_[i].get() == running_) {
      protocols_[i]->MarkDead();
    } else {
      DetachAt(i)->Unlink();
    }
  }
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
    std::erase(protocols_, nullptr);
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
  // Protocols attached during the pass are part of it.
  for (size_t i = 0; i < protocols_.size(); ++i) {
    if (protocols_[i] && !protocols_[i]->IsDead()) {
      Run(*protocols_[i]);
    }
    if (protocols_[i] && protocols_[i]->IsDead()) {
      DetachAt(i);
    }
  }
}

void ProtocolDriver::Run(Protocol& protocol) {
  running_ = &protocol;
  if (!protocol.IsInitialized()) {
    protocol.Initialize();
    protocol.initialized_ = true;
  }
  if (protocol.HasPendingEvents()) {
    const uint32_t start = GetTickCount();
    protocol.Step();
    statistics_.steps.Record(GetTickCount() - start);
    if (protocol.HasPendingEvents()) {
      Wake();
    }
  }
  running_ = nullptr;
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
  return std::ranges::count_if(protocols_, [](const auto& entry) { return entry != nullptr; });
}

std::string ProtocolDriver::DumpProtocols() const {
  const std::lock_guard lock(mutex_);
  std::string text =
      Format("%d protocol(s) attached to this protocol driver:\n", GetProtocolCount());
  size_t number = 0;
  for (const auto& protocol : protocols_) {
    if (protocol) {
      text += FormatProtocolLine(++number, *protocol);
    }
  }
  return text;
}

}  // namespace velafon
