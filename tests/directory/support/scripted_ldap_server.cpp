/*
 * Plays an LDAP server in the test's own message loop. What a client sends climbs from the
 * connection through the codec to OnFromBelowQueueChanged, which calls the script with the
 * operation's name and message number. The script answers through Send, whose octets go to the
 * connection without passing the codec, so it can send damaged messages or parts of them. Result,
 * Entry and ListedPerson encode whole messages for it.
 */
#include "tests/directory/support/scripted_ldap_server.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "asn1/coding.h"
#include "core/bin_data_event.h"
#include "core/format.h"
#include "core/protocol_tcp_connection_server.h"
#include "directory/ils/ils_attribute.h"
#include "directory/ils/ils_entry.h"
#include "directory/ldap/ldap_message_codec.h"
#include "directory/ldap/ldap_request.h"

namespace velafon::test {
namespace {

/// A script that asks for a message that cannot be sent, such as an answer to an unbind, fails
/// its test rather than the process.
Bytes Encode(const ASN1Builder& message) {
  std::optional<Bytes> octets = EncodeBer(message.View());
  EXPECT_TRUE(octets) << "The script asks for a message that cannot be encoded";
  return std::move(octets).value_or(Bytes());
}

}  // namespace

ScriptedLDAPServer::ScriptedLDAPServer(ProtocolDriver& driver, uint16_t port, Script script)
    : Protocol("Scripted LDAP server"),
      driver_(driver),
      script_(std::move(script)),
      listener_(driver.Attach(std::make_unique<ProtocolTCPConnectionServer>(port, "Listener"))),
      codec_(std::make_unique<LDAPMessageCodec>(0)) {
  listener_->SetUpper(*this);
  codec_->SetUpper(*this);
}

ScriptedLDAPServer::~ScriptedLDAPServer() {
  // The timer's callback holds `this`, so it must not outlive the server.
  if (retry_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(retry_);
  }
  Drop();
  driver_.Detach(*listener_);
}

void ScriptedLDAPServer::Send(ByteView octets) {
  AppendBytes(waiting_, octets);
  SendWaiting();
}

void ScriptedLDAPServer::SendWaiting() {
  // Well within what a connection may leave unwritten.
  constexpr size_t kPieceSize = 256 << 10;
  constexpr uint32_t kRetryMs = 1;
  while (sent_ < waiting_.size()) {
    // Waiting here would block the loop that has to write the octets, so a timer comes back later.
    // One timer is enough: a Send in the meantime only appends to `waiting_`.
    if (connection_ && connection_->HasUnwritten()) {
      if (retry_ == MessageLoop::kNoTimer) {
        retry_ = MessageLoop::Current().SetTimer(kRetryMs, [this] {
          // Cleared first, so that SendWaiting can set a new timer if the connection is still
          // busy.
          retry_ = MessageLoop::kNoTimer;
          SendWaiting();
        });
      }
      return;
    }
    // 600 KiB go out as 256, 256 and 88 KiB.
    const size_t size = std::min(kPieceSize, waiting_.size() - sent_);
    SendDown(std::make_unique<BinDataEvent>(ToBytes(ByteView(waiting_).subspan(sent_, size))));
    // Moved on before the connection runs: should that lead to another Send, it continues behind
    // this piece instead of repeating it.
    sent_ += size;
    // Unlike `sent_`, this is not reset between batches or by Drop.
    sentInAll_ += size;
    if (connection_) {
      ProtocolDriver::RunUntilIdle(*connection_);
    }
  }
  waiting_.clear();
  sent_ = 0;
}

void ScriptedLDAPServer::Drop() {
  // Octets left for the old connection must not reach the next one. A retry timer may stay set;
  // with nothing waiting it does nothing.
  connection_.MarkDeadAndForget();
  waiting_.clear();
  sent_ = 0;
}

void ScriptedLDAPServer::OnFromBelowQueueChanged() {
  const EventPtr event = PopFromBelow();
  if (event->GetType() == EVENT_LDAP_MESSAGE) {
    const ASN1ValuePtr message = event->As<LDAPMessageEvent>().TakeMessage();
    script_(ASN1View(message)["protocolOp"].GetSelectedName(),
            ASN1View(message)["messageID"].GetInteger().value_or(0));
  } else if (event->GetCode() == TCP_EVENT_NEW_CONNECTION) {
    // One client at a time: a new connection replaces the one before.
    Drop();
    connection_ = driver_.Attach(std::move(event->As<TCPNewConnectionEvent>().connection));
    // Upwards the codec sits between the connection and the server; downwards the server is joined
    // to the connection directly.
    connection_->SetUpper(*codec_);
    SetLower(*connection_);
    script_("connect", 0);
  }
}

Bytes ScriptedLDAPServer::Result(uint32_t messageId, std::string_view response,
                                 uint32_t resultCode) {
  const ASN1Builder message = NewLDAPMessage(messageId);
  const ASN1Slot result = message["protocolOp"][response];
  // An LDAP result must have all three fields, even when the two texts are empty.
  result["resultCode"] = resultCode;
  result["matchedDN"] = "";
  result["errorMessage"] = "";
  return Encode(message);
}

Bytes ScriptedLDAPServer::Entry(uint32_t messageId, std::string_view email,
                                const std::string& address) {
  const ASN1Builder message = NewLDAPMessage(messageId);
  const ASN1Slot entry = message["protocolOp"]["searchResEntry"];
  entry["objectName"] = Format("c=-,o=Microsoft,cn=%s,objectClass=RTPerson", email);
  // Some servers send the text's terminator too.
  ILSAttribute("cn", {std::string(email) + '\0'}).WriteToLDAP(entry["attributes"].Append());
  for (const char* name : {"sFlags", "givenname", "surName", "location", "ilsA26214430",
                           "ilsA32833566", "ilsA32964638"}) {
    ILSAttribute(name, {"some value"}).WriteToLDAP(entry["attributes"].Append());
  }
  // Without an address the entry has no such attribute at all, rather than an empty one.
  if (!address.empty()) {
    ILSAttribute("sipaddress", {address}).WriteToLDAP(entry["attributes"].Append());
  }
  return Encode(message);
}

Bytes ScriptedLDAPServer::ListedPerson(uint32_t messageId, int number) {
  const std::string email = Format("person%06d@example.org", number);
  const ASN1Builder message = NewLDAPMessage(messageId);
  const ASN1Slot entry = message["protocolOp"]["searchResEntry"];
  entry["objectName"] = Format("c=-,o=Microsoft,cn=%s,objectClass=RTPerson", email);
  // Six digits keep the numbered texts equally long up to 999999. The address adds number % 250 to
  // a top octet of 1, which so stays between 1 and 250 and cannot overflow: 42 gives 0x2B00000A.
  const std::pair<const char*, std::string> attributes[] = {
      {"sFlags", "1"},
      {"cn", email + '\0'},
      {"givenname", Format("Given%06d", number)},
      {"surName", Format("Family%06d", number)},
      {"location", "Conference room 4, second floor, north wing"},
      {"ilsA26214430", "0"},
      {"ilsA32833566", "1"},
      {"ilsA32964638", number % 2 == 0 ? "1" : "0"},
      {"rfc822mailbox", email},
      {"comment", "Reachable on weekdays from nine to five, otherwise leave a message"},
      {"c", "FI"},
      {"sappid", "ms-netmeeting"},
      {"sappguid", "008aa3e2c5f1d011a4e600a0c90d4d2b"},
      {"sipaddress", FormatILSAddress(0x0100000A + (static_cast<uint32_t>(number % 250) << 24))},
      {"ilsA39321630", "1"},
  };
  for (const auto& [name, value] : attributes) {
    ILSAttribute(name, {value}).WriteToLDAP(entry["attributes"].Append());
  }
  return Encode(message);
}

}  // namespace velafon::test
