#include "h323/q931/protocol_q931.h"

#include <utility>

namespace velafon {
namespace {

constexpr uint32_t kT303BeforeConnectionMs = 20000;
constexpr uint32_t kT303AfterConnectionMs = 4000;

}  // namespace

ProtocolQ931::ProtocolQ931(std::string name)
    : Protocol(std::move(name)),
      callControl_(AddEntity<EntityQ931CallControl>(*this, kT303BeforeConnectionMs,
                                                    kT303AfterConnectionMs)) {}

void ProtocolQ931::Reset() {
  callControl_.Reset();
  GetFromAboveQueue().Clear();
  GetFromBelowQueue().Clear();
}

}  // namespace velafon
