#include "core/log_sink.h"

#include <algorithm>
#include <ctime>

#include "core/format.h"
#include "core/log_markup.h"
#include "core/log_record.h"

namespace velafon {
namespace {

std::string FormatTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return Format("%02d - %02d - %04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string FormatDumpLine(ByteView octets) {
  std::string line = "\n ";
  for (const uint8_t octet : octets) {
    line += Format(" %02x", octet);
  }
  line.append(3 * (kOctetsPerDumpLine + 1 - octets.size()), ' ');
  return line + PrintableCharacters(octets);
}

}  // namespace

std::string LogSink::FormatLine(const LogRecord& record) {
  std::string line =
      Format("%s %-9s %-15s %-5lu %s", FormatTime(record.time), LogLevelName(record.level),
             record.source, record.context, StripLogMarkup(record.text));
  for (ByteView rest = record.data; !rest.empty();) {
    const size_t count = std::min(rest.size(), kOctetsPerDumpLine);
    line += FormatDumpLine(rest.first(count));
    rest = rest.subspan(count);
  }
  return line + "\n";
}

}  // namespace velafon
