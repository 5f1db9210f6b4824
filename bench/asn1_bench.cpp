/*
 * Measures how long it takes to reload the built-in ASN.1 modules and to decode two H.323 messages
 * from PER. The messages are built field by field by name, encoded once, and then decoded over and
 * over, so building and encoding stay outside the timed loops. Both decoding runs share one
 * function, which receives the module name and the function that makes the message.
 */
#include <benchmark/benchmark.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "asn1/module_registry.h"

namespace velafon {
namespace {

// Builds a call Setup with two source aliases, one destination alias and an IPv4 signalling
// address, so that decoding meets nested sequences, choices, lists and strings.
ASN1ValuePtr MakeSetup() {
  ASN1Builder information(kH225Module, "H323-UserInformation");
  const ASN1Slot setup = information["h323-uu-pdu"]["h323-message-body"]["setup"];
  setup["protocolIdentifier"] = "0.0.8.2250.0.1";
  setup["sourceAddress"].Append()["h323-ID"] = "Alice Example";
  setup["sourceAddress"].Append()["e164"] = "1001";
  const ASN1Slot endpoint = setup["sourceInfo"];
  for (const char* code : {"t35CountryCode", "t35Extension", "manufacturerCode"}) {
    endpoint["vendor"]["vendor"][code] = 1;
  }
  endpoint["vendor"]["productId"] = "Velafon";
  endpoint["vendor"]["versionId"] = "1.0";
  // Alternatives chosen with Select are given no contents here; the others are chosen by assigning
  // to them or to a field inside them.
  endpoint.Select("terminal");
  endpoint["mc"] = false;
  endpoint["undefinedNode"] = false;
  setup["destinationAddress"].Append()["e164"] = "1002";
  setup["destCallSignalAddress"]["ipAddress"]["ip"] = Bytes{192, 0, 2, 1};
  setup["destCallSignalAddress"]["ipAddress"]["port"] = 1720;
  setup["activeMC"] = false;
  setup["conferenceID"] = Bytes(16, 0xC0);
  setup["conferenceGoal"].Select("create");
  setup["callType"].Select("pointToPoint");
  return information.Take();
}

void SetFalse(const ASN1Slot& sequence, std::initializer_list<const char*> flags) {
  for (const char* flag : flags) {
    sequence[flag] = false;
  }
}

// Builds a capability set offering two G.711 codecs. Its names must match the H.245 module, since
// fields are looked up by string.
ASN1ValuePtr MakeCapabilitySet() {
  ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
  const ASN1Slot set = message["request"]["terminalCapabilitySet"];
  set["sequenceNumber"] = 1;
  set["protocolIdentifier"] = "0.0.8.245.0.2";
  const ASN1Slot multiplex = set["multiplexCapability"]["h2250Capability"];
  multiplex["maximumAudioDelayJitter"] = 60;
  for (const char* name : {"receiveMultipointCapability", "transmitMultipointCapability",
                           "receiveAndTransmitMultipointCapability"}) {
    SetFalse(multiplex[name], {"multicastCapability", "multiUniCastConference"});
    SetFalse(multiplex[name]["mediaDistributionCapability"].Append(),
             {"centralizedControl", "distributedControl", "centralizedAudio", "distributedAudio",
              "centralizedVideo", "distributedVideo"});
  }
  SetFalse(multiplex["mcCapability"], {"centralizedConferenceMC", "decentralizedConferenceMC"});
  multiplex["rtcpVideoControlCapability"] = false;
  multiplex["mediaPacketizationCapability"]["h261aVideoPacketization"] = false;

  const ASN1Slot descriptor = set["capabilityDescriptors"].Append();
  descriptor["capabilityDescriptorNumber"] = 6;
  const ASN1Slot alternatives = descriptor["simultaneousCapabilities"].Append();
  for (int number = 1; const char* codec : {"g711Alaw64k", "g711Ulaw64k"}) {
    const ASN1Slot entry = set["capabilityTable"].Append();
    entry["capabilityTableEntryNumber"] = number;
    entry["capability"]["receiveAudioCapability"][codec] = 20;
    // The table entry and the list of alternatives get the same number, which ties the descriptor
    // to the table. The increment comes last, so the codecs become entries 1 and 2.
    alternatives.Append() = number++;
  }
  return message.Take();
}

void LoadAndLinkModules(benchmark::State& state) {
  for (auto _ : state) {
    // Unloading is part of each timed pass; it makes the next call start from an empty registry.
    ASN1ModuleRegistry::Instance().UnloadAll();
    if (!LoadBuiltInASN1Modules()) {
      state.SkipWithError("the modules do not load");
    }
  }
}
BENCHMARK(LoadAndLinkModules)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state, std::string_view moduleName, ASN1ValuePtr (*make)()) {
  // The modules must be loaded before the message is made, because the builder looks up its type
  // in them.
  LoadBuiltInASN1Modules();
  const ASN1ValuePtr message = make();
  // The type name is taken from the message itself, so the decoder is asked for the same type that
  // was encoded.
  const std::string typeName = message->GetType().GetTypeName();
  const Bytes octets = EncodePer(message).value();
  for (auto _ : state) {
    if (!DecodePer(moduleName, typeName, octets)) {
      state.SkipWithError("the message does not decode");
    }
  }
}
BENCHMARK_CAPTURE(Decode, Setup, kH225Module, MakeSetup)->Unit(benchmark::kMicrosecond);
// The module named here must be the one that the maker function builds from, since it is passed to
// the decoder separately.
BENCHMARK_CAPTURE(Decode, G711CapabilitySet, kH245Module, MakeCapabilitySet)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velafon
