// Receivers, senders and their stream stages, driven by the test in place of a device.

#include <gmock/gmock.h>

#include "core/options.h"
#include "media/decoder_stream.h"
#include "media/encoder_stream.h"
#include "media/rtp_receiver.h"
#include "media/rtp_sender.h"
#include "media/rtp_socket_pair.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

// Undoing the A-law inversion, 0xFA ^ 0x55 is 0xAF: positive, segment 2, step 15. That gives (15 *
// 16 + 264) * 2 = 1008.
constexpr uint8_t kALaw1008 = 0xFA;

/// Has as many 160-octet payloads waiting as the test says.
struct CountedSource final : IRTPPayloadSource {
  // Hands out one payload a call and appends it to what is already collected. False means that
  // nothing is waiting.
  bool ReceivePayload(CSampleBuffer& collected) override {
    if (waiting == 0) {
      return false;
    }
    --waiting;
    collected.Append(CSampleBuffer(Bytes(160, kALaw1008)));
    return true;
  }

  int waiting = 0;
};

/// For each frame '#' when it is sound and '.' when it is silence.
template <typename Stage>
std::string Decode(const std::vector<int>& arrivalsPerFrame) {
  CountedSource source;
  const auto stage = MakeRef<Stage>(source, std::make_shared<std::mutex>());
  stage->SetFormat(ALaw());
  std::string frames;
  for (const int arrivals : arrivalsPerFrame) {
    source.waiting += arrivals;
    CSampleBuffer frame;
    stage->Process(frame);
    // Checks the samples against the flag, so a frame marked silent must hold zeros and a sounding
    // one must be full to its end.
    EXPECT_EQ(FromPcm(frame.GetData()), Samples(kFrameSamples, frame.IsSilent() ? 0 : 1008));
    frames += frame.IsSilent() ? '.' : '#';
  }
  return frames;
}

TEST(DecoderStream, AbsorbsJitterButKeepsTheDelayBounded) {
  using Wave = CWaveOutDecoderStream;
  EXPECT_EQ(Decode<Wave>({3, 3, 0}), "##.");
  // Two payloads are too few for a frame and stay queued. With the next four there are six, and
  // the twelve in total give four frames in a row.
  EXPECT_EQ(Decode<Wave>({2, 0, 4, 2, 4, 0, 0}), "..####.");
  // One payload more than needed piles up each frame. The sixth frame finds nine waiting, which is
  // still accepted, and the rest plays out.
  EXPECT_EQ(Decode<Wave>({4, 4, 4, 4, 4, 4, 0, 0, 0}), "########.");
  // Here the seventh frame finds ten. Seven would remain, enough for two more frames, but they are
  // dropped to shorten the delay.
  EXPECT_EQ(Decode<Wave>({4, 4, 4, 4, 4, 4, 4, 0}), "#######.");
  // Twelve at once still give a frame. The thirteen that follow give silence, so too large a burst
  // is dropped and not played late.
  EXPECT_EQ(Decode<Wave>({12, 13, 6, 16, 3}), "#.###");
  // This stage bears longer bursts: 24 at once still sound, 25 do not.
  EXPECT_EQ(Decode<CSoundOutDecoderStream>({13, 24, 25}), "##.");
}

TEST(DecoderStream, LeavesTheRestOfAFloodForTheNextFrame) {
  // The first frame stops reading at the limit and drops that flood. The three payloads beyond it
  // stay in the source and make up the second frame.
  EXPECT_EQ(Decode<CWaveOutDecoderStream>({CDecoderStream::kMaxDatagramsPerFrame + 3, 0}), ".#");
}

class RTPStream : public testing::Test {
 protected:
  RTPStream() {
    GetOptions().HostAddress = {INADDR_LOOPBACK, 0};
    pair_ = CRTPSocketPair::Create(0);
    pair_->SetRemoteAddress(peer_.GetAddress());
  }

  template <typename Stage, typename Endpoint>
  Ref<Stage> Connect(Endpoint& endpoint) {
    auto stage = MakeRef<Stage>(endpoint, std::make_shared<std::mutex>());
    endpoint.SetSocketPair(*pair_);
    endpoint.SetStream(stage);
    EXPECT_FALSE(endpoint.Start());
    EXPECT_TRUE(endpoint.SetCodec(ALaw()) && endpoint.Start());
    return stage;
  }

  /// The timestamp and payload length of each packet that chunks of these lengths leave as.
  template <typename Stage>
  std::vector<std::pair<uint32_t, size_t>> Send(uint8_t mode, const std::vector<size_t>& chunks) {
    // A new sender for each run, so its timestamps start at 0 again. The pair and the peer stay
    // the same, which is why packets are counted from before.
    const auto sender = MakeRef<CRTPSender>();
    const auto stage = Connect<Stage>(*sender);
    sender->SetMode(mode);
    const size_t before = peer_.GetPackets().size();
    for (const size_t length : chunks) {
      CSampleBuffer chunk(length);
      stage->Process(chunk);
    }
    constexpr uint8_t kEndMark = 127;
    // Leaves through the same pair after the others, so once the peer has it last, the others have
    // arrived.
    pair_->Send(RTPHeader{.payloadType = kEndMark}.MakePacket({}));
    std::vector<std::pair<uint32_t, size_t>> sent;
    EXPECT_TRUE(WaitUntil([&] {
      const auto& packets = peer_.GetPackets();
      return packets.size() > before && packets.back().header.payloadType == kEndMark;
    }));
    // Written as i + 1 so that an empty list cannot wrap below zero. The end mark itself is left
    // out.
    for (size_t i = before; i + 1 < peer_.GetPackets().size(); ++i) {
      const RtpPeer::Packet& packet = peer_.GetPackets()[i];
      sent.emplace_back(packet.header.timestamp, packet.payload.size());
    }
    return sent;
  }

  RtpPeer peer_;
  std::unique_ptr<CRTPSocketPair> pair_;
};

TEST_F(RTPStream, TimestampsCountTheSamplesSentInEveryMode) {
  using testing::Pair;
  const auto threePackets = ElementsAre(Pair(0, 160), Pair(160, 160), Pair(320, 160));
  // 1000 octets are 500 samples. Three packets of 160 leave, and the 20 samples over do not go out
  // as a short packet.
  EXPECT_THAT(Send<CWaveInEncoderStream>(0, {1000}), threePackets);
  EXPECT_THAT(Send<CWaveInEncoderStream>(1, {960}), threePackets);
  // The 100 octets are too few for a packet of their own.
  EXPECT_THAT(Send<CSoundInEncoderStream>(0, {100, 960}), threePackets);
  // In mode 1 this stage sends each chunk as one packet. A-law uses one octet a sample, so 2880
  // octets of PCM become 1440, and the next timestamp is 480 + 1440 = 1920.
  EXPECT_THAT(Send<CSoundInEncoderStream>(1, {960, 2880, 960}),
              ElementsAre(Pair(0, 480), Pair(480, 1440), Pair(1920, 480)));
}

TEST_F(RTPStream, ReceiverTakesOnlyItsPayloadTypeButCountsEveryPacket) {
  const auto receiver = MakeRef<CRTPReceiver>();
  Connect<CWaveOutDecoderStream>(*receiver);
  constexpr uint8_t kMarker = 0x80;
  const auto packet = [](uint8_t type, uint16_t sequence, size_t length, uint8_t octet) {
    return RTPHeader{.payloadType = type, .sequence = sequence}.MakePacket(Bytes(length, octet));
  };
  // The empty datagram and the 11 octets are too short for a header, and the large one has 12 +
  // 4085 = 4097 octets. None of these reaches the statistics. Type 0 is counted but not played,
  // and the marker bit does not hide type 8.
  const std::vector<Bytes> datagrams = {packet(8, 10, 1, 1), Bytes(),
                                        Bytes(11, 8),        packet(8, 999, 4085, 9),
                                        packet(0, 11, 1, 9), packet(8 | kMarker, 15, 1, 2),
                                        packet(8, 13, 1, 3), packet(8, 16, 0, 9)};
  for (const Bytes& datagram : datagrams) {
    peer_.Send(datagram, receiver->GetLocalAddress());
  }

  CSampleBuffer collected;
  for (size_t i = 0; i < datagrams.size(); ++i) {
    // Each call takes one datagram and returns true even if its content is dropped, so true does
    // not mean that there is new sound.
    ASSERT_TRUE(WaitUntil([&] { return receiver->ReceivePayload(collected); }));
  }
  EXPECT_FALSE(receiver->ReceivePayload(collected));
  // Payloads are kept in order of arrival: number 15 came before 13 and is not sorted behind it.
  EXPECT_THAT(ToBytes(collected.GetData()), ElementsAre(1, 2, 3));
  // Counted are 10, 11, 15, 13 and 16. Six numbers follow the first; 12 and 14 are missing, so 2
  // of 6 are lost and 1 of 6, number 13, is late.
  EXPECT_EQ(receiver->GetLossPercent(), 33U);
  EXPECT_EQ(receiver->GetLatePercent(), 16U);
  receiver->ResetStatistics();
  EXPECT_EQ(receiver->GetLossPercent(), 0U);
}

// A stranger's stream is not played; the peer may send from any port of its host, and keeps its
// place while its call is held.
TEST_F(RTPStream, OnlyThePeersHostIsHeard) {
  const auto receiver = MakeRef<CRTPReceiver>();
  Connect<CWaveOutDecoderStream>(*receiver);
  // Another loopback host, 127.0.0.2. The octet 9 marks what must not be heard.
  RtpPeer stranger({0x7F000002, 0});
  RtpPeer peersOtherPort;
  const auto packet = [](uint16_t sequence, uint8_t octet) {
    return RTPHeader{.payloadType = 8, .sequence = sequence}.MakePacket(Bytes(1, octet));
  };
  stranger.Send(packet(1, 9), receiver->GetLocalAddress());
  peer_.Send(packet(2, 1), receiver->GetLocalAddress());
  stranger.Send(packet(3, 9), receiver->GetLocalAddress());
  // Puts the call on hold. The receiver goes on accepting the peer's host, although the pair no
  // longer has an address to send to.
  pair_->SetRemoteAddress({INADDR_ANY, peer_.GetAddress().port});
  peersOtherPort.Send(packet(4, 2), receiver->GetLocalAddress());

  CSampleBuffer collected;
  ASSERT_TRUE(WaitUntil([&] {
    // The result is ignored, as the strays have to be read past before both octets are in.
    receiver->ReceivePayload(collected);
    return collected.GetData().size() == 2;
  }));
  EXPECT_FALSE(receiver->ReceivePayload(collected));
  EXPECT_THAT(ToBytes(collected.GetData()), ElementsAre(1, 2));
  EXPECT_EQ(receiver->GetStrayCount(), 2U);
}

// A new offer that moves the peer to another host is heard there, and its old host no longer.
TEST_F(RTPStream, APeerThatMovesIsHeardOnlyAtItsNewHost) {
  const auto receiver = MakeRef<CRTPReceiver>();
  Connect<CWaveOutDecoderStream>(*receiver);
  RtpPeer moved({0x7F000002, 0});
  pair_->SetRemoteAddress(moved.GetAddress());
  pair_->SetRemoteControlAddress({moved.GetAddress().address, moved.GetAddress().port + 1});
  // Sent before the packet from the new host, so the old host's packet is already waiting when the
  // wanted octet is read.
  peer_.Send(RTPHeader{.payloadType = 8, .sequence = 1}.MakePacket(Bytes(1, 9)),
             receiver->GetLocalAddress());
  moved.Send(RTPHeader{.payloadType = 8, .sequence = 2}.MakePacket(Bytes(1, 1)),
             receiver->GetLocalAddress());

  CSampleBuffer collected;
  ASSERT_TRUE(WaitUntil([&] {
    receiver->ReceivePayload(collected);
    return collected.GetData().size() == 1;
  }));
  EXPECT_THAT(ToBytes(collected.GetData()), ElementsAre(1));
  EXPECT_EQ(receiver->GetStrayCount(), 1U);
}

TEST_F(RTPStream, NothingIsSentToTheAddressOfAHeldCall) {
  pair_->SetRemoteAddress({INADDR_ANY, peer_.GetAddress().port});
  // The port is still set; the empty host alone is enough to refuse.
  EXPECT_FALSE(pair_->Send(RTPHeader().MakePacket({})));
}

TEST_F(RTPStream, PairSkipsPortsOfWhichOneIsTakenAndHoldsNoOthers) {
  // Takes the control port of the second pair, so 50002 is of no use either and the search moves
  // on to 50004.
  const RtpPeer intruder({INADDR_LOOPBACK, 50003});
  const auto second = CRTPSocketPair::Create(0);
  EXPECT_EQ(pair_->GetLocalAddress(), (IPAddressPort{INADDR_ANY, 50000}));
  EXPECT_EQ(second->GetLocalAddress().port, 50004U);
  EXPECT_EQ(second->GetLocalControlAddress().port, 50005U);
  // Binding 50002 works only if the failed attempt has closed its RTP socket again.
  const RtpPeer stillFree({INADDR_LOOPBACK, 50002});
}

TEST_F(RTPStream, PairIsBoundOnlyOnTheHostAddressThatTheUserChose) {
  GetOptions().UseSelectedHostAddress = true;
  GetOptions().HostAddress = {INADDR_LOOPBACK, 0};
  // pair_ was made without the user's choice, so it holds 50000 and 50001 on any address. The
  // chosen host therefore starts at 50002.
  const auto chosen = CRTPSocketPair::Create(0);
  EXPECT_EQ(chosen->GetLocalAddress(), (IPAddressPort{INADDR_LOOPBACK, 50002}));
  EXPECT_EQ(chosen->GetLocalControlAddress(), (IPAddressPort{INADDR_LOOPBACK, 50003}));
}

TEST_F(RTPStream, AnEndpointWithoutAStageRefusesPolitely) {
  const auto sender = MakeRef<CRTPSender>();
  EXPECT_FALSE(sender->SetCodec(ALaw()));
  EXPECT_FALSE(sender->Start());
  EXPECT_FALSE(sender->IsStarted());
  // Without a stage and sockets these two calls have nothing to act on and must simply return.
  sender->SendPayload(CSampleBuffer(160));
  sender->SetRemoteAddress(peer_.GetAddress());
  EXPECT_EQ(sender->GetLocalAddress(), IPAddressPort());
  // Stopping and closing succeed even though nothing was ever started.
  EXPECT_TRUE(sender->Stop() && sender->Close());
  EXPECT_EQ(CRTPSender::GetStateName(sender->GetState()), "Closed");
}

}  // namespace
}  // namespace velafon::test
