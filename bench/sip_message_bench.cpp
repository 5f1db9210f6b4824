#include <malloc.h>

#include <benchmark/benchmark.h>

#include "core/format.h"
#include "sip/message/headers/registry.h"
#include "sip/message/request_line.h"
#include "sip/message/sdp/session.h"

namespace velafon {
namespace {

constexpr std::string_view kSDPOpening = "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=-\r\nt=0 0\r\n";

bool ParsesAsHeader(ESIPHeaderType type, std::string_view value) {
  return CreateHeader(type)->Parse(value) == kParseOk;
}

/// Otherwise the C library gives large blocks back to the kernel after every round, and the page
/// faults of the next round hide the parser's own time.
void KeepFreedMemory() {
  constexpr int kThreshold = 16 << 20;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, kThreshold);
}

/// Parses `head` followed by as many numbered items as fit. "per_byte" should not grow with size.
template <class Parser>
void MeasureGrowth(benchmark::State& state, std::string_view head, std::string_view item,
                   Parser parses) {
  KeepFreedMemory();
  std::string text(head);
  for (int i = 0; std::ssize(text) < state.range(0); ++i) {
    text += Format(item, i);
  }
  for ([[maybe_unused]] auto iteration : state) {
    if (!parses(text)) {
      state.SkipWithError("the text does not parse");
      break;
    }
  }
  state.counters["per_byte"] = {
      static_cast<double>(text.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

void LongHeader(benchmark::State& state, ESIPHeaderType type, const char* head, const char* item) {
  MeasureGrowth(state, head, item,
                [type](std::string_view text) { return ParsesAsHeader(type, text); });
}

void LongURL(benchmark::State& state, const char* head, const char* item) {
  MeasureGrowth(state, head, item, ParseAs<CSIPURL>);
}

void LongSDP(benchmark::State& state, const char* item) {
  MeasureGrowth(state, kSDPOpening, item, ParseAs<CSDP_Session>);
}

void From1To64KB(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1 << 10)->Arg(8 << 10)->Arg(64 << 10);
}

BENCHMARK_CAPTURE(LongHeader, parameters, HDR_FROM, "<sip:h>", ";p%d=1")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongHeader, hops, HDR_VIA, "", "SIP/2.0/UDP h;branch=%d,")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongHeader, contacts, HDR_CONTACT, "", "<sip:%d@h>,")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongHeader, option_tags, HDR_SUPPORTED, "", "t%d,")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongURL, parameters, "sip:h", ";p%d=1")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongURL, headers, "sip:h?", "h%d=1&")->Apply(From1To64KB);
BENCHMARK_CAPTURE(LongSDP, media, "m=audio 1 RTP/AVP 0\r\na=x:%d\r\n")->Apply(From1To64KB);

/// The syntax of a 700-byte INVITE, already cut into lines.
void InviteSyntax(benchmark::State& state) {
  constexpr std::pair<std::string_view, std::string_view> kHeaders[] = {
      {"Via", "SIP/2.0/UDP 192.0.2.101:5060;rport;branch=z9hG4bK74bf9a1c"},
      {"Max-Forwards", "70"},
      {"From", "\"Alice\" <sip:alice@atlanta.example.com>;tag=9fxced76sl"},
      {"To", "Bob <sip:bob@biloxi.example.com>"},
      {"Call-ID", "3848276298220188511@atlanta.example.com"},
      {"CSeq", "1 INVITE"},
      {"Contact", "<sip:alice@192.0.2.101:5060;transport=udp>"},
      {"Allow", "INVITE, ACK, CANCEL, BYE, OPTIONS"},
      {"User-Agent", "Softphone/1.0"},
      {"Content-Type", "application/sdp"},
      {"Content-Length", "216"},
  };
  constexpr std::string_view kBody =
      "v=0\r\no=alice 2890844526 2890844526 IN IP4 192.0.2.101\r\ns=-\r\nc=IN IP4 192.0.2.101\r\n"
      "t=0 0\r\nm=audio 49172 RTP/AVP 0 8 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
      "a=rtpmap:101 telephone-event/8000\r\n";
  for ([[maybe_unused]] auto iteration : state) {
    bool parsed = ParseAs<CRequestLine>("INVITE sip:bob@biloxi.example.com SIP/2.0") &&
                  ParseAs<CSDP_Session>(kBody);
    for (const auto& [name, value] : kHeaders) {
      const auto type = FindHeaderType(name);
      parsed = parsed && type && ParsesAsHeader(*type, value);
    }
    if (!parsed) {
      state.SkipWithError("the INVITE does not parse");
      break;
    }
  }
}
BENCHMARK(InviteSyntax);

}  // namespace
}  // namespace velafon
