#pragma once

// What gateway hunting needs of the gateway profiles, which the application keeps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ip_address_port.h"
#include "core/last_error.h"
#include "core/subsystem_registry.h"
#include "platform/ref.h"

namespace velafon {

/// One H.323 gateway.
class IGatewayRecord : public RefCounted {
 public:
  /// A dotted address or a host name.
  virtual const std::string& GetAddress() const = 0;
  virtual uint32_t GetPort() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetAddress(std::string address) = 0;
  virtual void SetPort(uint32_t port) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

/// The gateways that a hunt has yet to try. Each of its calls takes one and passes the rest on.
class IGatewaySequence : public RefCounted {
 public:
  virtual const std::string& GetName() const = 0;
  virtual size_t GetCount() const = 0;
  /// Null when none is left.
  virtual Ref<IGatewayRecord> TakeNext() = 0;
};

/// Makes gateway sequences.
class IGatewayProfileExecutive : public LastError {
 public:
  virtual ~IGatewayProfileExecutive() = default;

  /// The enabled gateways of a profile file; null, with the last error set, if there are none.
  virtual Ref<IGatewaySequence> CreateGatewaySequence(std::string_view profilePath) = 0;
  virtual Ref<IGatewaySequence> CreateGatewaySequenceFor(IPAddressPort gateway) = 0;

 protected:
  using LastError::LastError;
};

inline constexpr SubsystemName<IGatewayProfileExecutive> kGatewayProfileExecutiveName{
    "H323.GatewayProfileExecutive"};

}  // namespace velafon
