/*
 * Turns the text of a module into an image file. Convert reads the text, has it parsed and
 * checked, and writes the image only if both succeed, so a refused text leaves the image path
 * untouched. Problems go to the standard error stream, and main turns the outcome into the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/schema_converter/image_writer.h"
#include "tools/schema_converter/parser.h"

namespace velafon {
namespace {

constexpr size_t kMaxTextSize = size_t{16} << 20;

bool Convert(const std::string& textPath, const std::string& imagePath) {
  const std::optional<std::string> text = ReadTextFile(textPath, kMaxTextSize);
  if (!text) {
    std::cerr << textPath << ": error: cannot read the file\n";
    return false;
  }
  const std::variant<Schema, SchemaError> parsed = ParseSchema(*text);
  if (const auto* error = std::get_if<SchemaError>(&parsed)) {
    std::cerr << textPath << ':' << error->line << ": error: " << error->message << '\n';
    return false;
  }
  // The error alternative was ruled out above, so the pointer to the Schema is not null.
  if (!ReplaceFile(imagePath, WriteSchemaImage(*std::get_if<Schema>(&parsed)))) {
    std::cerr << imagePath << ": error: cannot write the file\n";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace velafon

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() != 2) {
    std::cerr << "usage: convert_schema MODULE.asn IMAGE.abin\n";
    return EXIT_FAILURE;
  }
  return velafon::Convert(arguments[0], arguments[1]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
