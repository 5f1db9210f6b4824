/*
 * Gives a call state as text in two forms, each from its own fixed table that is handed to NameOf
 * along with a shared fallback for values that have no row. One form is the enumerator's bare
 * name, the other is the wording that ProtocolH323Call::SetState stores as the session's status.
 * Nothing ties the tables to the enum, so a new state needs a row in both.
 */
#include "h323/call/call_state.h"

#include "core/name_table.h"

namespace velafon {
namespace {

constexpr std::string_view kUnknownCallState = "<unknown state %lu>";

}  // namespace

using enum ProtocolH323CallState;

std::string GetH323CallStateName(ProtocolH323CallState state) {
  static constexpr NamedCode kNames[] = {
      {kNull, "Null"},
      {kIncomingCall, "IncomingCall"},
      {kAwaitingAdmission, "AwaitingAdmission"},
      {kAcceptingCall, "AcceptingCall"},
      {kOutgoingCall, "OutgoingCall"},
      {kStartingH245, "StartingH245"},
      {kAwaitingConnect, "AwaitingConnect"},
      {kOperational, "Operational"},
      {kPerformingHangup, "PerformingHangup"},
      {kAwaitingDisengage, "AwaitingDisengage"},
      {kClosed, "Closed"},
  };
  return NameOf(kNames, state, kUnknownCallState);
}

std::string GetH323CallStateText(ProtocolH323CallState state) {
  // These texts cannot be derived from kNames: kNull reads "Idle" here, and kStartingH245 reads
  // "Starting H.245".
  static constexpr NamedCode kTexts[] = {
      {kNull, "Idle"},
      {kIncomingCall, "Incoming call"},
      {kAwaitingAdmission, "Awaiting admission"},
      {kAcceptingCall, "Accepting call"},
      {kOutgoingCall, "Outgoing call"},
      {kStartingH245, "Starting H.245"},
      {kAwaitingConnect, "Awaiting connect"},
      {kOperational, "Operational"},
      {kPerformingHangup, "Performing hangup"},
      {kAwaitingDisengage, "Awaiting disengage"},
      {kClosed, "Closed"},
  };
  return NameOf(kTexts, state, kUnknownCallState);
}

}  // namespace velafon
