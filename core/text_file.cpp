#include "core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/format.h"

namespace velafon {

bool TextFile::Open() {
  if (!file_) {
    // The log tells who called whom, so it is for its owner only.
    file_ = Descriptor(
        open(fileName_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
  }
  return static_cast<bool>(file_);
}

bool TextFile::Write(const LogRecord& record) {
  if (!Open()) {
    return false;
  }
  const std::string line = FormatLine(record);
  return std::cmp_equal(write(file_.Get(), line.data(), line.size()), line.size());
}

std::string TextFile::Describe() const {
  return Format("TextFile \"%s\"", fileName_);
}

}  // namespace velafon
