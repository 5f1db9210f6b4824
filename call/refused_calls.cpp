/*
 * Runs the timer behind the count of refused calls. Refuse starts it, Look sets it again while
 * hasRoom_ says no, and TellEased stops it and writes the count, whether Look, Take or the
 * destructor calls it.
 */
#include "call/refused_calls.h"

#include <optional>
#include <utility>

#include "core/log.h"

namespace velafon {

RefusedCalls::RefusedCalls(std::string_view source, std::function<bool()> hasRoom)
    : source_(source), hasRoom_(std::move(hasRoom)) {}

RefusedCalls::~RefusedCalls() {
  TellEased();
}

void RefusedCalls::Refuse(uint32_t context) {
  if (!refused_.Count()) {
    return;
  }
  LogFloodNotice(LogLevel::kNotice, source_, context)
      << "Incoming call refused: the phone has all the calls it takes.";
  // One timer at a time: a refusal while one is pending leaves it as it is.
  if (look_ == MessageLoop::kNoTimer && MessageLoop::Exists()) {
    look_ = MessageLoop::Current().SetTimer(kLookMs, lifetime_.Guard([this] { Look(); }));
  }
}

void RefusedCalls::Look() {
  // This timer has fired; with its identifier cleared, TellEased does not try to kill it.
  look_ = MessageLoop::kNoTimer;
  if (hasRoom_()) {
    TellEased();
  } else {
    look_ = MessageLoop::Current().SetTimer(kLookMs, lifetime_.Guard([this] { Look(); }));
  }
}

// The look ends with the count, so that the phone is woken only while callers are refused.
void RefusedCalls::TellEased() {
  if (look_ != MessageLoop::kNoTimer && MessageLoop::Exists()) {
    MessageLoop::Current().KillTimer(std::exchange(look_, MessageLoop::kNoTimer));
  }
  if (const std::optional<size_t> refused = refused_.Ease()) {
    LogFloodNotice(LogLevel::kNotice, source_)
        << "Incoming calls taken again; " << *refused
        << " were refused while the phone had all the calls it takes.";
  }
}

}  // namespace velafon
