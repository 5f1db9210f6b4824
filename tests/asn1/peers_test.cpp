/*
 * Checks the encoders and decoders against Erlang and tshark, for one message type each of RAS,
 * call signalling, H.245 and LDAP. Both tests start from sample values and long strings: one hands
 * them to an Erlang script as terms with our encoding and decodes its answers, the other puts our
 * encoding into a capture and searches the description by tshark for the fields in order.
 * ForEachPart is the walk under both notations, ErlangTerm and AddTsharkLines. The modules must be
 * loaded first, which the fixture does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "asn1/types/enumeration_info.h"
#include "asn1/values/sequence.h"
#include "core/format.h"
#include "platform/text.h"
#include "tests/asn1/sample_values.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/support/paths.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

using Values = std::vector<ASN1ValuePtr>;

// Both sides of the points where a length takes another form: BER and PER need more than one octet
// from 128 on, and PER splits into fragments from 16384. 70000 is 65536 + 4464, a full 64K
// fragment and a remainder. The largest stays last, because the tshark test drops the last.
constexpr size_t kLengths[] = {127, 128, 16383, 16384, 70000};
constexpr auto kCompilePatience = std::chrono::seconds(150);

// Gives a message that is complete but for a long OCTET STRING, and the place of that.
using LongMessage = ASN1Slot (*)(const ASN1Slot& message);

// Sets what has to accompany the data and returns its slot still empty, for AddLongValues to
// assign the string.
ASN1Slot NonStandardData(const ASN1Slot& parameter) {
  parameter["nonStandardIdentifier"]["object"] = "1.3.6.1.4.1.32473.1";
  return parameter["data"];
}

struct Pdu {
  const char* name;
  std::string_view moduleName;
  const char* typeName;
  const char* text;
  LongMessage longMessage;
  // One with the string inside an extension addition, whose fragments tshark cannot join.
  LongMessage longAddition = nullptr;

  bool IsBer() const { return moduleName == kLDAPModule; }
  Bytes Encode(ASN1View value) const {
    return (IsBer() ? EncodeBer(value) : EncodePer(value)).value();
  }
};

const Pdu kPdus[] = {
    {"RAS", kH225Module, "RasMessage", "h225.asn",
     [](const ASN1Slot& message) {
       message["nonStandardMessage"]["requestSeqNum"] = 7;
       return NonStandardData(message["nonStandardMessage"]["nonStandardData"]);
     }},
    {"CallSignalling", kH225Module, "H323-UserInformation", "h225.asn",
     [](const ASN1Slot& message) {
       const ASN1Slot pdu = message["h323-uu-pdu"];
       pdu["h323-message-body"]["userInformation"]["protocolIdentifier"] = "0.0.8.2250.0.1";
       return NonStandardData(pdu["nonStandardData"]);
     }},
    {"H245", kH245Module, "MultimediaSystemControlMessage", "h245.asn",
     [](const ASN1Slot& message) {
       return NonStandardData(message["request"]["nonStandard"]["nonStandardData"]);
     },
     [](const ASN1Slot& message) {
       const ASN1Slot indication = message["indication"]["functionNotSupported"];
       indication["cause"].Select("unknownFunction");
       return indication["returnedFunction"];
     }},
    {"LDAP", kLDAPModule, "LDAPMessage", "ldap.asn",
     [](const ASN1Slot& message) {
       message["messageID"] = 7;
       return message["protocolOp"]["delRequest"];
     }},
};

// Calls `visit(name, value)` for what a CHOICE, a SEQUENCE or a list holds.
template <typename Visit>
void ForEachPart(ASN1View value, Visit visit) {
  // Goes one level down; the callers recurse. Absent members are passed over, the others come in
  // the order of the type, and list elements get an empty name.
  if (const ASN1SequenceInfo* info = value.Get()->GetType().GetSequenceInfo()) {
    for (const ASN1ComponentInfo& component : info->GetMembers()) {
      if (value[component.name]) {
        visit(component.name, value[component.name]);
      }
    }
  } else if (value.GetSelected()) {
    visit(value.GetSelectedName(), value.GetSelected());
  }
  for (const ASN1View element : value.GetElements()) {
    visit("", element);
  }
}

// A SEQUENCE becomes a map and a CHOICE a pair, as in #{'messageID'=>7} and
// {'delRequest',<<"x">>}. List elements have no name and so no joint.
std::string ErlangTerm(ASN1View value) {
  const ASN1TypeInfo& type = value.Get()->GetType();
  std::vector<std::string> parts;
  ForEachPart(value, [&](std::string_view name, ASN1View part) {
    const char* joint = type.kind == ASN1Kind::kChoice ? "," : "=>";
    parts.push_back((name.empty() ? "" : Format("'%s'%s", name, joint)) + ErlangTerm(part));
  });
  std::string text = value.GetText();
  switch (type.kind) {
    case ASN1Kind::kChoice:
      return "{" + parts.at(0) + "}";
    case ASN1Kind::kSequence:
      return "#{" + Join(parts, ",") + "}";
    case ASN1Kind::kSequenceOf:
    case ASN1Kind::kSetOf:
      return "[" + Join(parts, ",") + "]";
    case ASN1Kind::kInteger:
      return std::to_string(*value.GetInteger());
    case ASN1Kind::kBoolean:
      return value.IsTrue() ? "true" : "false";
    case ASN1Kind::kEnumerated:
      return "'" + type.GetEnumerationInfo()->FindItemByValue(*value.GetInteger())->name + "'";
    case ASN1Kind::kNull:
      return "'NULL'";
    case ASN1Kind::kObjectIdentifier:
      std::ranges::replace(text, '.', ',');
      return "{" + text + "}";
    case ASN1Kind::kOctetString:
      // The text is not escaped, so the samples must hold no quote or backslash.
      return "<<\"" + text + "\">>";
    default:
      return '"' + text + '"';
  }
}

// A pattern for each line that tshark must show for the value, in their order.
struct TsharkLine {
  std::string name;
  std::string value;

  // With name requestSeqNum and value 7, "requestSeqNum: 7" leaves ": 7 ", which matches, while ":
  // 70 " does not, thanks to the added space. The other form is a label with its number, as in
  // "cause: unknown (2)" for value 2. An empty value asks for the name alone.
  bool Matches(std::string_view line) const {
    const size_t at = line.find(' ' + name);
    if (at == std::string_view::npos) {
      return false;
    }
    const std::string rest = std::string(line.substr(at + 1 + name.size())) + ' ';
    return value.empty() || rest.starts_with(": " + value + ' ') ||
           rest.ends_with('(' + value + ") ");
  }
};

void AddTsharkLines(ASN1View value, std::vector<TsharkLine>& lines) {
  // tshark follows the latest versions, which have renamed these.
  static const std::map<std::string_view, std::string_view> kNewNames = {
      {"e164", "dialledDigits"}, {"userInformation", "information"}};
  ForEachPart(value, [&](std::string_view name, ASN1View part) {
    const ASN1Kind kind = part.Get()->GetType().kind;
    TsharkLine line{std::string(kNewNames.contains(name) ? kNewNames.at(name) : name)};
    if (kind == ASN1Kind::kInteger || kind == ASN1Kind::kEnumerated) {
      line.value = std::to_string(*part.GetInteger());
    } else if (kind == ASN1Kind::kBoolean) {
      line.value = part.IsTrue() ? "True" : "False";
    } else if (kind != ASN1Kind::kOctetString) {
      line.value = part.GetText();
    }
    // List elements have no name to look for, and octet strings keep an empty value, so their
    // content is not compared. The line of a part goes before those inside it, which is the order
    // in which the description is searched.
    if (!name.empty()) {
      lines.push_back(line);
    }
    AddTsharkLines(part, lines);
  });
}

Bytes InQ931Message(const Bytes& userInformation) {
  Bytes message = *FromHex("08 02 1001 62 7e");  // FACILITY with a User-user element.
  // The length covers the protocol discriminator 5 as well, hence the + 1: 300 octets give 01 2D.
  // Two octets hold at most 65535, so the sample of 70000 would not fit.
  AppendBigEndian16(message, static_cast<uint16_t>(userInformation.size() + 1));
  message.push_back(5);
  AppendBytes(message, userInformation);
  return message;
}

class Peers : public testing::TestWithParam<Pdu> {
 protected:
  // A constructor cannot use ASSERT_TRUE, which returns from the function.
  Peers() { EXPECT_TRUE(LoadBuiltInASN1Modules()); }

  void AddLongValues(Values& values, LongMessage fill, std::span<const size_t> lengths) const {
    for (const size_t length : lengths) {
      ASN1Builder message(pdu.moduleName, pdu.typeName);
      fill(message) = std::string(length, 'x');
      values.push_back(message.Take());
    }
  }

  // Takes the messages by value because call signalling wraps them in place. LDAP goes to its own
  // TCP port without a TPKT header, since BER messages carry their length.
  CaptureFile Judge(std::vector<Bytes> messages) const {
    if (pdu.IsBer()) {
      return CaptureFile::FromTcp(messages, 389);
    }
    if (pdu.moduleName == kH245Module) {
      return JudgeWithTshark(H323Layer::kH245, messages);
    }
    if (pdu.typeName == std::string_view("RasMessage")) {
      return JudgeWithTshark(H323Layer::kRAS, messages);
    }
    std::ranges::transform(messages, messages.begin(), InQ931Message);
    return JudgeWithTshark(H323Layer::kQ931, messages);
  }

  const Pdu& pdu = GetParam();
};

TEST_P(Peers, ValuesGoBothWaysBetweenUsAndErlang) {
  Values values = MakeSampleValues(pdu.moduleName, pdu.typeName);
  AddLongValues(values, pdu.longMessage, kLengths);
  if (pdu.longAddition != nullptr) {
    AddLongValues(values, pdu.longAddition, kLengths);
  }
  std::string cases;
  for (const ASN1View value : values) {
    ASSERT_TRUE(value.IsValid()) << value.Print();
    // One Erlang tuple a line: the value as a term and our encoding in hexadecimal.
    cases += Format("{%s,<<\"%s\">>}.\n", ErlangTerm(value), ToHex(pdu.Encode(value)));
  }
  const std::string casesPath = NewScratchPath("cases");
  WriteTestFile(casesPath, cases);

  PeerProgram erlang({"escript", SourcePath("tests/asn1/erlang_peer.escript"),
                      pdu.IsBer() ? "ber" : "per", SourcePath("asn1/modules") / pdu.text,
                      pdu.typeName, casesPath});
  ASSERT_EQ(erlang.WaitForExit(kCompilePatience), 0);

  const std::string output = erlang.GetOutput();
  const std::vector<std::string_view> answers = Split(Trim(output), '\n');
  ASSERT_EQ(answers.size(), values.size()) << output;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::optional<Bytes> theirs = FromHex(answers[i]);
    ASSERT_TRUE(theirs) << answers[i] << '\n' << ASN1View(values[i]).Print();
    const auto decode = pdu.IsBer() ? DecodeBer : DecodePer;
    const ASN1ValuePtr decoded = decode(pdu.moduleName, pdu.typeName, *theirs);
    ASSERT_TRUE(decoded) << ASN1View(values[i]).Print();
    // The values are compared as terms, not the octets, so the peer may choose another valid
    // encoding.
    ASSERT_EQ(ErlangTerm(decoded), ErlangTerm(values[i]));
  }
}

// Erlang works from our module texts, so only tshark can find a mistake in them.
TEST_P(Peers, TsharkReadsEveryFieldAsWeMeantIt) {
  Values values = MakeSampleValues(pdu.moduleName, pdu.typeName);
  // The last length fits in no packet, and the bare result is our own addition to LDAP.
  AddLongValues(values, pdu.longMessage, std::span(kLengths).first(std::size(kLengths) - 1));
  // Indexing passes through absent members without failing, so values of the other protocols stay.
  // This comes before the encoding, so that frames and values match one to one.
  std::erase_if(values, [](ASN1View value) { return value["protocolOp"]["result"].Get(); });
  std::vector<Bytes> messages;
  for (const ASN1View value : values) {
    messages.push_back(pdu.Encode(value));
  }
  const CaptureFile capture = Judge(messages);
  EXPECT_TRUE(capture.NothingMalformed("h225 || h245 || ldap"));

  const std::string description = capture.Describe("frame");
  const std::vector<std::string_view> shown = Split(description, '\n');
  const auto startsFrame = [](std::string_view line) { return line.starts_with("Frame "); };
  auto at = shown.begin();
  for (const ASN1View value : values) {
    ASSERT_NE(at, shown.end());
    // `at` stands on the "Frame " line of the current value, so the search for the next one starts
    // a line later. For the last frame it gives the end of the description.
    const auto frameEnd = std::find_if(at + 1, shown.end(), startsFrame);
    std::vector<TsharkLine> lines;
    AddTsharkLines(value, lines);
    for (const TsharkLine& line : lines) {
      // The search resumes at the line that matched last, so order is enforced but two patterns
      // may share a line. Stopping at frameEnd keeps a missing field from being found in a later
      // message.
      at = std::find_if(at, frameEnd, [&](std::string_view text) { return line.Matches(text); });
      ASSERT_NE(at, frameEnd) << line.name << ": " << line.value << '\n' << value.Print();
    }
    at = frameEnd;
  }
}

// The names in kPdus become part of the test names, so they must stay free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(, Peers, testing::ValuesIn(kPdus),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace velafon::test
