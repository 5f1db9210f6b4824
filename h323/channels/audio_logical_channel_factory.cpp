/*
 * Decides which audio data types can be carried and builds the channel objects for them. Support
 * depends on finding a codec for the direction in question. An outgoing channel also needs a
 * number from the dispenser, whereas an incoming one comes with its number. Failures of
 * CreateOutgoing are recorded as the last error, which the opening procedure logs before it tries
 * another format.
 */
#include "h323/channels/audio_logical_channel_factory.h"

#include "h323/channels/incoming_audio_logical_channel.h"
#include "h323/channels/logical_channel_number_dispenser.h"
#include "h323/channels/outgoing_audio_logical_channel.h"
#include "h323/h245/audio_capability.h"
#include "media/codec_info.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {AudioLogicalChannelFactory::kNoError, "no error"},
    {AudioLogicalChannelFactory::kInvalidState, "invalid state"},
    {AudioLogicalChannelFactory::kDataTypeNotSupported, "data type not supported"},
    {AudioLogicalChannelFactory::kCannotCreate, "can not create audio channel"},
    {AudioLogicalChannelFactory::kInternalError, "internal error"},
};

}  // namespace

AudioLogicalChannelFactory::AudioLogicalChannelFactory() : LogicalChannelFactory(kErrorNames) {}

bool AudioLogicalChannelFactory::IsDataTypeSupported(ASN1View dataType,
                                                     ChannelDirection direction) const {
  const bool outgoing = direction == ChannelDirection::kOutgoing;
  // Sending needs a codec that can capture, receiving one that can play back, so a format may be
  // supported in one direction and not in the other.
  return FindCodecForDataType(dataType, outgoing ? kCodecCapture : kCodecPlayback) != nullptr;
}

Ref<LogicalChannel> AudioLogicalChannelFactory::CreateIncoming(ProtocolId callId, uint32_t number,
                                                               ASN1View request) {
  // The number is passed in, so the dispenser is not asked.
  return MakeRef<IncomingAudioLogicalChannel>(callId, number, request);
}

Ref<LogicalChannel> AudioLogicalChannelFactory::CreateOutgoing(ProtocolId callId,
                                                               ASN1View dataType) {
  LogicalChannelNumberDispenser* dispenser = FindSubsystem(kLogicalChannelNumberDispenserName);
  // Checked first, so that no number is used up for a format that can't be sent. A number of 0
  // from the dispenser counts as a failure.
  if (!IsDataTypeSupported(dataType, ChannelDirection::kOutgoing)) {
    Fail(kDataTypeNotSupported, "operation CreateOutgoing, data type " + GetDataTypeName(dataType));
  } else if (!dispenser) {
    Fail(kInternalError, "operation CreateOutgoing, Logical Channel Number Dispenser is not found");
  } else if (const uint32_t number = dispenser->Allocate()) {
    return MakeRef<OutgoingAudioLogicalChannel>(callId, number, dataType);
  } else {
    Fail(kCannotCreate, "operation CreateOutgoing, failed to generate logical channel number");
  }
  return nullptr;
}

}  // namespace velafon
