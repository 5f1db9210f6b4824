/*
 * Decodes recorded H.225 and H.245 messages, encodes and decodes them again, and compares their
 * fields with the recorded text. Field picks out a value by key, with Find for names at unknown
 * depth, and Summary turns it into the compact notation of the table. Summary and Summaries call
 * each other down through nested values.
 */
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "asn1/types/choice_info.h"
#include "asn1/types/sequence_info.h"
#include "core/format.h"
#include "platform/text.h"
#include "tests/asn1/support/recorded_messages.h"

namespace velafon::test {
namespace {

std::string Summary(ASN1View value);

std::string Summaries(ASN1View list, std::string_view separator,
                      std::string (*summarize)(ASN1View) = Summary) {
  std::vector<std::string> items;
  std::ranges::transform(list.GetElements(), std::back_inserter(items), summarize);
  return Join(items, separator);
}

std::string Address(ASN1View host, ASN1View port) {
  const Bytes ip = host.GetOctets();
  return Format("%u.%u.%u.%u:%s", ip.at(0), ip.at(1), ip.at(2), ip.at(3), Summary(port));
}

std::string AlternativeName(ASN1View choice) {
  // Additions come after the root alternatives: with a root count of 25, index 24 still gives its
  // name and 25 gives "extension".
  const bool inRoot =
      choice.GetSelectedIndex() < choice.Get()->GetType().GetChoiceInfo()->GetRootCount();
  return inRoot ? std::string(choice.GetSelectedName()) : "extension";
}

// A value in the notation of the recorded fields.
std::string Summary(ASN1View value) {
  if (!value) {
    return "<absent>";
  }
  // These shapes have a notation of their own and must be tried before the switch, where a CHOICE
  // would be written with the name of its alternative.
  if (const ASN1View address = value["ipAddress"]) {
    return Address(address["ip"], address["port"]);
  }
  if (const ASN1View address = value["unicastAddress"]["iPAddress"]) {
    return Address(address["network"], address["tsapIdentifier"]);
  }
  if (const ASN1View number = value["capabilityTableEntryNumber"]) {
    return Summary(number) + ':' + Summary(value["capability"]);
  }
  if (const ASN1View number = value["capabilityDescriptorNumber"]) {
    // Alternatives are joined by | and the sets by +: descriptor 0 with the sets {1, 2} and {3}
    // gives 0:1|2+3.
    return Summary(number) + ':' +
           Summaries(value["simultaneousCapabilities"], "+",
                     [](ASN1View set) { return Summaries(set, "|"); });
  }
  switch (value.Get()->GetType().kind) {
    case ASN1Kind::kChoice: {
      const std::string inner = Summary(value.GetSelected());
      return AlternativeName(value) + (inner.empty() ? "" : ':' + inner);
    }
    case ASN1Kind::kSequenceOf:
    case ASN1Kind::kSetOf:
      return Summaries(value, ",");
    case ASN1Kind::kInteger:
      return std::to_string(*value.GetInteger());
    case ASN1Kind::kBoolean:
      return value.IsTrue() ? "true" : "false";
    case ASN1Kind::kOctetString:
      return ToHex(value.GetOctets());
    default:
      return value.GetText();
  }
}

// The member of that name nearest to the top.
ASN1View Find(ASN1View value, std::string_view name) {
  // Breadth first, so a member nearer the top wins over one of the same name further in. Empty
  // views from absent members or from types without a selection are queued too and skipped here;
  // list elements are not searched.
  for (std::deque<ASN1View> open{value}; !open.empty(); open.pop_front()) {
    const ASN1View next = open.front();
    if (!next) {
      continue;
    }
    if (next[name]) {
      return next[name];
    }
    open.push_back(next.GetSelected());
    if (const ASN1SequenceInfo* info = next.Get()->GetType().GetSequenceInfo()) {
      for (const ASN1ComponentInfo& component : info->GetMembers()) {
        open.push_back(next[component.name]);
      }
    }
  }
  return {};
}

// `message` is the CHOICE that tells the kinds of message apart.
std::string Field(ASN1View message, const std::string& key) {
  if (key == "type" || key == "body") {
    const std::string name = AlternativeName(message);
    return key == "body" && name == "userInformation" ? "information" : name;
  }
  if (key == "command" || key == "function") {
    return AlternativeName(message.GetSelected());
  }
  const std::string summary = Summary(Find(message, key));
  // Keeps the name of the reason without its content; with no colon, find gives npos and the whole
  // summary stays.
  return key == "rejectReason" ? summary.substr(0, summary.find(':')) : summary;
}

ASN1ValuePtr Decode(H323Layer layer, ByteView octets) {
  if (layer == H323Layer::kH245) {
    return DecodePer(kH245Module, "MultimediaSystemControlMessage", octets);
  }
  return DecodePer(kH225Module, layer == H323Layer::kRAS ? "RasMessage" : "H323-UserInformation",
                   octets);
}

TEST(RecordedMessages, OfNewerPeersDecodeToTheirFieldsAndKeepTheirExtensions) {
  const std::set<std::string> fieldsOfQ931 = {"type",    "callReference", "flag",  "display",
                                              "calling", "called",        "cause", "callState"};
  ASSERT_TRUE(LoadBuiltInASN1Modules());
  // With an empty table the loop would pass without testing anything.
  ASSERT_GT(RecordedMessages().size(), 50U);
  for (const RecordedMessage& recorded : RecordedMessages()) {
    SCOPED_TRACE(recorded.name);
    const bool isQ931 = recorded.layer == H323Layer::kQ931;
    const ASN1ValuePtr value =
        Decode(recorded.layer, isQ931 ? UserInformationOf(recorded.octets) : recorded.octets);
    ASN1View message = value;
    ASSERT_TRUE(message.IsValid());
    // A clone is encoded, so this covers copying as well. The result is compared as printed text,
    // not as octets.
    const ASN1ValuePtr again = Decode(recorded.layer, EncodePer(message.Clone()).value());
    EXPECT_EQ(ASN1View(again).Print(), message.Print());

    // Field expects the CHOICE whose alternatives are the message kinds. A RAS message is that
    // already, H.245 has it one level down, and call signalling in the body.
    if (recorded.layer != H323Layer::kRAS) {
      message = isQ931 ? message["h323-uu-pdu"]["h323-message-body"] : message.GetSelected();
    }
    for (const auto& [key, expected] : recorded.fields) {
      // The excepted keys belong to the Q.931 message around the H.225 part, which the decoded
      // value does not contain.
      if (!isQ931 || !fieldsOfQ931.contains(key)) {
        EXPECT_EQ(Field(message, key), expected) << key;
      }
    }
  }
}

}  // namespace
}  // namespace velafon::test
