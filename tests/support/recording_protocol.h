#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/bin_data_event.h"
#include "core/protocol.h"

namespace velafon::test {

/// A neighbour, upper or lower, that keeps every event as it arrives. It needs no driver.
class RecordingProtocol : public Protocol {
 public:
  RecordingProtocol() : Protocol("Recorder") {}

  /// The octets of all BinDataEvents so far.
  std::string GetData() const {
    std::string data;
    for (const EventPtr& event : events) {
      if (event->GetType() == EVENT_BIN_DATA) {
        data += AsText(event->As<BinDataEvent>().data);
      }
    }
    return data;
  }

  std::vector<EventPtr> events;

 private:
  void OnQueueChanged(EventQueue& queue) override { events.push_back(queue.Pop()); }
};

inline EventPtr MakePacket(std::string_view data, IPAddressPort peer = {}) {
  return std::make_unique<BinDataEvent>(ToBytes(AsBytes(data)), peer);
}

}  // namespace velafon::test
