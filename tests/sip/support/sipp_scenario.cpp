/*
 * Builds the XML of a SIPp scenario in one growing string. The step methods append sends,
 * receives, pauses and labels in the order they are called and return the object, so calls chain.
 * Send and Receive write most message steps, and WriteRequest the headers of SIPp's own requests.
 * A CSeq number, a branch number and flags for role and dialog run along, so earlier calls decide
 * what later requests carry. ToXml wraps what has been collected.
 */
#include "tests/sip/support/sipp_scenario.h"

#include "core/format.h"
#include "platform/text.h"

namespace velafon::test {
namespace {

constexpr std::string_view kCallee = "sip:[service]@[remote_ip]:[remote_port]";
constexpr std::string_view kContact =
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\n";
constexpr std::string_view kOwnTag = ";tag=sipp[call_number]";

std::string EscapeXml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c == '"' ? "&quot;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  }
  return escaped;
}

}  // namespace

std::string SippScenario::Audio(std::string_view formats, std::string_view address) {
  return Format(
      "v=0\no=sipp 1 1 IN IP4 [local_ip]\ns=-\nc=IN IP4 %s\nt=0 0\n"
      "m=audio [media_port] RTP/AVP %s\n",
      address, formats);
}

SippScenario& SippScenario::Invite(std::string_view sdp) {
  isCaller_ = true;
  // The first INVITE gets CSeq 1 and branch 1. Cancel and AckFailure leave both counters alone,
  // because a CANCEL, and the ACK of a failure, must carry the number and branch of their INVITE.
  ++cseq_;
  ++branch_;
  return Send(WriteRequest("INVITE", kCallee, Format("<%s>", kCallee)) + "User-Agent: SIPp/3\n",
              sdp);
}

SippScenario& SippScenario::Cancel() {
  return Send(WriteRequest("CANCEL", kCallee, Format("<%s>", kCallee)));
}

SippScenario& SippScenario::AckFailure() {
  return Send(WriteRequest("ACK", inDialog_ ? "[next_url]" : kCallee,
                           Format("<%s>[peer_tag_param]", kCallee)));
}

SippScenario& SippScenario::ExpectAnswer() {
  // With rrs set, SIPp keeps the route and contact of this 200, from which it fills [next_url] and
  // [routes] in later requests.
  return Allow("100").Allow("180").Receive("200", {}, /*learnsRoute=*/true);
}

SippScenario& SippScenario::Call(std::string_view sdp) {
  return Invite(sdp).ExpectAnswer().Request("ACK");
}

SippScenario& SippScenario::CancelledCall() {
  // The patterns below name CSeq 1, so this fits only where its INVITE is the first request of the
  // scenario.
  return Invite()
      .Expect("100")
      .Cancel()
      .Expect("200", "CSeq: 1 CANCEL")
      .Expect("487", "CSeq: 1 INVITE")
      .AckFailure();
}

SippScenario& SippScenario::UnansweredHunt() {
  // A 500 jumps over the 408, which is mandatory otherwise, and both ways meet at the same ACK.
  return Invite()
      .Allow("100")
      .Allow("180")
      .AllowAndJump("500", "refused")
      .Expect("408")
      .Label("refused")
      .AckFailure();
}

SippScenario& SippScenario::ExpectInvite(std::string_view pattern) {
  return Receive(
      "INVITE",
      Check(pattern) + Capture("From", "from") + Capture("To", "to") + Capture("CSeq", "cseq"),
      /*learnsRoute=*/true);
}

// Needs an earlier ExpectInvite, which captures From, To and CSeq. The last message may by now be
// a CANCEL, whose CSeq would be the wrong one to copy.
SippScenario& SippScenario::RespondToInvite(std::string_view status, std::string_view sdp) {
  return Send(Format("SIP/2.0 %s\n[last_Via:]\n[last_Record-Route:]\nFrom:[$from]\nTo:[$to]%s\n"
                     "Call-ID: [call_id]\nCSeq:[$cseq]\n%sServer: SIPp/3\n",
                     status, kOwnTag, kContact),
              sdp);
}

SippScenario& SippScenario::Answer(std::string_view sdp) {
  return ExpectInvite().RespondToInvite("180 Ringing").RespondToInvite("200 OK", sdp).Expect("ACK");
}

SippScenario& SippScenario::Expect(std::string_view what, std::string_view pattern) {
  return Receive(what, Check(pattern), /*learnsRoute=*/false);
}

SippScenario& SippScenario::ExpectWithout(std::string_view what, std::string_view pattern) {
  // The step just written holds the last check_it, so Edit hits that one. The pattern must not be
  // empty: Check would then write no action, and Edit would change an earlier step or throw.
  return Expect(what, pattern).Edit("check_it", "check_it_inverse");
}

SippScenario& SippScenario::Pause(int milliseconds) {
  steps_ += Format("<pause milliseconds=\"%d\"/>\n", milliseconds);
  return *this;
}

SippScenario& SippScenario::Allow(std::string_view statusCode) {
  steps_ += Format("<recv response=\"%s\" optional=\"true\"/>\n", statusCode);
  return *this;
}

SippScenario& SippScenario::AllowAndJump(std::string_view statusCode, std::string_view label) {
  steps_ += Format("<recv response=\"%s\" optional=\"true\" next=\"%s\"/>\n", statusCode, label);
  return *this;
}

SippScenario& SippScenario::Label(std::string_view label) {
  steps_ += Format("<label id=\"%s\"/>\n", label);
  return *this;
}

SippScenario& SippScenario::Respond(std::string_view status) {
  return Send(
      Format("SIP/2.0 %s\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n",
             status));
}

SippScenario& SippScenario::Request(std::string_view method, std::string_view sdp) {
  inDialog_ = true;
  // The ACK of a 200 repeats the INVITE's CSeq but takes a branch of its own. A plain call runs
  // INVITE 1 with branch 1, ACK 1 with branch 2, BYE 2 with branch 3.
  cseq_ += method == "ACK" ? 0 : 1;
  ++branch_;
  // As the callee, SIPp swaps what it captured: the INVITE's From becomes To here, and
  // WriteRequest turns its To into From.
  const std::string to = isCaller_ ? Format("<%s>[peer_tag_param]", kCallee) : "[$from]";
  return Send(WriteRequest(method, "[next_url]", to) + "[routes]\n", sdp);
}

SippScenario& SippScenario::Reinvite(std::string_view sdp, std::string_view pattern) {
  return Request("INVITE", sdp).Allow("100").Expect("200", pattern).Request("ACK");
}

SippScenario& SippScenario::Edit(std::string_view from, std::string_view to) {
  // This searches the finished XML, so a quote in a pattern has to be given as &quot; here. If the
  // text does not occur, replace throws std::out_of_range.
  steps_.replace(steps_.rfind(from), from.size(), to);
  return *this;
}

std::string SippScenario::ToXml() const {
  // SIPp refuses a variable that is set and never used.
  const std::string references =
      variables_.empty() ? "" : Format("<Reference variables=\"%s\"/>\n", variables_.substr(1));
  return "<?xml version=\"1.0\"?>\n<scenario name=\"test\">\n" + steps_ + references +
         "</scenario>\n";
}

SippScenario& SippScenario::Send(std::string_view head, std::string_view sdp) {
  // CDATA lets the angle brackets of SIP addresses stand unescaped. The head must end with a line
  // break, as the next header follows directly.
  steps_ += Format("<send><![CDATA[\n%s%sContent-Length: [len]\n\n%s]]></send>\n", head,
                   sdp.empty() ? "" : "Content-Type: application/sdp\n", sdp);
  return *this;
}

SippScenario& SippScenario::Receive(std::string_view what, std::string_view actions,
                                    bool learnsRoute) {
  // The first character decides, so the text must not be empty: "200" awaits a response, "BYE" a
  // request.
  steps_ +=
      Format("<recv %s=\"%s\"%s>%s</recv>\n", IsAsciiDigit(what.front()) ? "response" : "request",
             what, learnsRoute ? " rrs=\"true\"" : "",
             actions.empty() ? "" : Format("<action>%s</action>", actions));
  return *this;
}

std::string SippScenario::WriteRequest(std::string_view method, std::string_view uri,
                                       std::string_view to) const {
  return Format(
      "%s %s SIP/2.0\n"
      "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-[call_number]-%d\n"
      "Max-Forwards: 70\nFrom: %s%s\nTo: %s\nCall-ID: [call_id]\nCSeq: %d %s\n%s",
      method, uri, branch_, isCaller_ ? "\"Sipp\" <sip:sipp@[local_ip]:[local_port]>" : "[$to]",
      kOwnTag, to, cseq_, method, kContact);
}

std::string SippScenario::Check(std::string_view pattern) {
  if (pattern.empty()) {
    return {};
  }
  // Names are stored with a leading comma, the first of which ToXml cuts off: ",match,from"
  // becomes "match,from".
  variables_ += ",match";
  return Format(R"(<ereg regexp="%s" search_in="msg" check_it="true" assign_to="match"/>)",
                EscapeXml(pattern));
}

std::string SippScenario::Capture(std::string_view header, std::string_view variable) {
  variables_ += Format(",%s", variable);
  return Format(R"(<ereg regexp=".*" search_in="hdr" header="%s:" assign_to="%s"/>)", header,
                variable);
}

}  // namespace velafon::test
