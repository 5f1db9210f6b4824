/*
 * Feeds text to the phone's stream parser and collects the packets it makes, up to the first
 * error.
 */
#include "tests/sip/support/message_reader.h"

#include <algorithm>

namespace velafon::test {

Reader::Reader(SIPTransport transport, std::string_view text, size_t pieceSize)
    : transport_(transport) {
  parser_.SetSink(*this);
  // The min keeps the last step within the text: 10 bytes in pieces of 4 go in as 4, 4 and 2, and
  // the default size gives a single piece.
  for (; !text.empty() && error.empty(); text.remove_prefix(std::min(pieceSize, text.size()))) {
    BinDataEvent piece(ToBytes(AsBytes(text.substr(0, pieceSize))));
    parser_.ProcessBinData(piece);
  }
}

bool Reader::OnEventInParser(bool failed) {
  if (failed) {
    error = parser_.GetErrorText();
  } else {
    packets.push_back(parser_.MakePacket());
  }
  // The reset must follow the reading of the error or packet above.
  parser_.Reset(failed);
  return !failed;
}

std::optional<IPAddressPort> Reader::GetPeerAddress() const {
  return transport_ == SIPTransport::kTCP ? std::optional(IPAddressPort()) : std::nullopt;
}

std::unique_ptr<CPacketSIP2> ReadDatagram(const SIPText& message) {
  return std::move(Reader(SIPTransport::kUDP, message.text).packets.at(0));
}

}  // namespace velafon::test
