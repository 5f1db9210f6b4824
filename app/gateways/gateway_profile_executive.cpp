#include "app/gateways/gateway_profile_executive.h"

#include <string>

#include "app/gateways/gateway_profile.h"
#include "app/gateways/gateway_sequence.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {CGatewayProfileExecutive::kNoError, "no error"},
    {CGatewayProfileExecutive::kNoSequence, "failed to create gateway sequence"},
};

}  // namespace

CGatewayProfileExecutive::CGatewayProfileExecutive() : IGatewayProfileExecutive(kErrorNames) {}

Ref<IGatewaySequence> CGatewayProfileExecutive::CreateGatewaySequence(
    std::string_view profilePath) {
  CGatewayProfile profile;
  Ref<IGatewaySequence> sequence =
      profile.Load(std::string(profilePath)) ? profile.CreateGatewaySequence() : nullptr;
  if (!sequence) {
    Fail(kNoSequence, profile.GetLastErrorText());
  }
  return sequence;
}

Ref<IGatewaySequence> CGatewayProfileExecutive::CreateGatewaySequenceFor(IPAddressPort gateway) {
  const Ref<CGatewaySequence> sequence = MakeRef<CGatewaySequence>(gateway.ToTextWithPort());
  sequence->Add(CGatewayRecord(gateway.ToText(), gateway.port));
  return sequence;
}

}  // namespace velafon
