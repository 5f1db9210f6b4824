/*
 * Counts accepted connections in windows of a second and declares a churn when one window exceeds
 * the bound. From then on a timer on the message loop judges each second, until enough quiet ones
 * in a row end the churn and the number left out is written.
 */
#include "core/connection_log_bound.h"

#include <utility>

#include "core/log.h"

namespace velafon {

ConnectionLogBound::~ConnectionLogBound() {
  if (judge_ != MessageLoop::kNoTimer && MessageLoop::Exists()) {
    MessageLoop::Current().KillTimer(judge_);
  }
  // A churn still on as the listener goes, with the phone, has its count written all the same.
  TellEased();
}

bool ConnectionLogBound::Admit() {
  const uint32_t now = GetTickCount();
  if (TicksAfter(now, secondStart_) >= static_cast<int32_t>(kSecondMs)) {
    secondStart_ = now;
    inSecond_ = 0;
  }
  ++inSecond_;
  ++sinceJudged_;
  // During a churn even the first connections of a new second are left out.
  if (!churn_.IsOn() && inSecond_ <= kLoggedPerSecond) {
    return true;
  }
  if (churn_.Count()) {
    LogFloodNotice(LogLevel::kNotice, "TCP")
        << "More than " << kLoggedPerSecond << " connections a second to port " << port_
        << ": their lines are left out until they come fewer";
    // Reached only by the connection that begins the churn, the 21st of its window. Judge is to
    // count just those that come after it.
    sinceJudged_ = 0;
    judge_ = MessageLoop::Current().SetTimer(kSecondMs, lifetime_.Guard([this] { Judge(); }));
  }
  return false;
}

void ConnectionLogBound::Judge() {
  judge_ = MessageLoop::kNoTimer;
  // One busy second sets the run back to 0: seconds that bring 30, 5, 5, 5, 5 and 5 connections
  // end the churn at the sixth.
  quietSeconds_ = std::exchange(sinceJudged_, 0) > kLoggedPerSecond ? 0 : quietSeconds_ + 1;
  if (quietSeconds_ < kQuietSecondsToEase) {
    judge_ = MessageLoop::Current().SetTimer(kSecondMs, lifetime_.Guard([this] { Judge(); }));
    return;
  }
  quietSeconds_ = 0;
  TellEased();
}

void ConnectionLogBound::TellEased() {
  if (const std::optional<size_t> left = churn_.Ease()) {
    LogFloodNotice(LogLevel::kNotice, "TCP")
        << "Connections to port " << port_ << " come fewer again; the lines of " << *left
        << " were left out";
  }
}

}  // namespace velafon
