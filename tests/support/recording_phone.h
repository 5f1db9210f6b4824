#pragma once

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/phone_messages.h"
#include "tests/support/wait.h"

namespace velafon::test {

/// Plays the running phone at the message socket and notes what it is asked.
struct RecordingPhone : IPhoneMessageHandler {
  static constexpr uint32_t kAnswer = 0x1234;

  uint32_t OnCopyData(uint32_t number, ByteView data) override {
    requests.push_back("data " + std::to_string(number) + ' ' + ToHex(data));
    return kAnswer;
  }

  uint32_t OnActivationMessage(std::string_view text) override {
    requests.push_back("activate " + std::string(text));
    return kAnswer;
  }

  void OnCloseRequest() override {
    requests.emplace_back("close");
    server.reset();
  }

  std::vector<std::string> requests;
  std::optional<PhoneMessageServer> server{std::in_place, *this};
};

/// The result of a blocking call, made on another thread while the message loop runs.
template <typename Function>
auto CallBesideLoop(Function function) {
  auto result = std::async(std::launch::async, function);
  EXPECT_TRUE(WaitUntil(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return result.get();
}

}  // namespace velafon::test
