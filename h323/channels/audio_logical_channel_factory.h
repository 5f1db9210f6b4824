/*
 * Declares the factory that checks audio formats against the codecs and creates channels for
 * either direction, with errors of its own.
 */
#pragma once

#include "h323/channels/logical_channel_factory.h"

namespace velafon {

/// Makes audio channels for the formats that have an enabled codec.
class AudioLogicalChannelFactory final : public LogicalChannelFactory {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidState,
    kDataTypeNotSupported,
    kCannotCreate,
    kInternalError,
  };

  AudioLogicalChannelFactory();

  std::string GetName() const override { return "Audio Logical Channel Factory"; }
  bool IsDataTypeSupported(ASN1View dataType, ChannelDirection direction) const override;
  Ref<LogicalChannel> CreateIncoming(ProtocolId callId, uint32_t number, ASN1View request) override;
  // Returns null on failure, with one of the errors above recorded; takes its channel number from
  // the dispenser.
  Ref<LogicalChannel> CreateOutgoing(ProtocolId callId, ASN1View dataType) override;
};

}  // namespace velafon
