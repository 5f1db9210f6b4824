#pragma once

#include <string>
#include <string_view>

#include "sip/message/comment.h"
#include "sip/message/element_list.h"
#include "sip/message/generic_parameters.h"
#include "sip/message/host_port.h"
#include "sip/message/ttl.h"

namespace velafon {

/// One hop of a Via header (RFC 3261, 20.42, with the hidden parameter and the comment of
/// RFC 2543). Parameters that have no field here are read and dropped.
class CViaParm : public CSIPElement {
 public:
  /// A parameter whose value cannot be used is logged and left out, and is no failure.
  int Parse(std::string_view& text);
  std::string Encode() const override;

  bool HasMaddr() const { return !m_strMaddr.empty(); }
  bool HasBranch() const { return !m_strBranch.empty(); }

  std::string m_strProtocolName = "SIP";
  std::string m_strProtocolVersion = "2.0";
  std::string m_strTransport = "UDP";
  CHostPort m_sentBy;
  CComment m_comment;
  bool m_bHidden = false;
  int m_nTtl = kNoTtl;
  std::string m_strMaddr;
  CHost m_received;
  std::string m_strBranch;

 private:
  bool ParseSentProtocol(std::string_view& text);
  int ParseParameters(std::string_view& text);
  int ParseComment(std::string_view& text);
  void TakeParameter(const CGenericParam& parameter);
};

/// The hops, the newest first. A hop that cannot be read fails the list: the answer must name every
/// hop again.
using CViaParmList = ElementList<CViaParm, UnreadableItem::kFails>;

}  // namespace velafon
