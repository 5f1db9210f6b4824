/*
 * Turns a call state number into readable text by looking it up in a table, with a fallback that
 * shows the number itself.
 */
#include "h323/q931/call_state.h"

#include "core/name_table.h"

namespace velafon {
namespace {

// Numbers without an entry take the fallback: 5 has none, and neither has kCallStateMalformed,
// which shows as 65534.
constexpr NamedCode kCallStateNames[] = {
    {0, "Null"},
    {1, "Call initiated"},
    {2, "Overlap sending"},
    {3, "Outgoing call proceeding"},
    {4, "Call delivered"},
    {6, "Call present"},
    {7, "Call received"},
    {8, "Connect request"},
    {9, "Incoming call proceeding"},
    {10, "Active"},
    {11, "Disconnect request"},
    {12, "Disconnect indication"},
    {15, "Suspend request"},
    {17, "Resume request"},
    {19, "Release request"},
    {22, "Call abort"},
    {25, "Overlap receiving"},
    {61, "Restart request"},
    {62, "Restart"},
    {kCallStateMissing, "<CallState IE is missing>"},
};

}  // namespace

std::string CallStateName(uint32_t state) {
  return NameOf(kCallStateNames, state, "<unknown call state %lu>");
}

}  // namespace velafon
