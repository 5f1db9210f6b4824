/*
 * Feeds small ASN.1 modules to the schema converter and checks how it refuses them. The first test
 * calls ParseSchema in memory and compares the message and line of each error. The second runs the
 * built program on scratch files and looks at its exit status, its error output and the absence of
 * an image. Both wrap their definitions with Module, and the expected line numbers depend on its
 * one-line header.
 */
#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/support/paths.h"
#include "tests/support/peer_program.h"
#include "tests/support/scratch_files.h"
#include "tools/schema_converter/parser.h"

namespace velafon::test {
namespace {

std::string Module(const std::string& definitions) {
  return "M DEFINITIONS IMPLICIT TAGS ::= -- a remark -- BEGIN -- another\n" + definitions +
         "\nEND";
}

TEST(SchemaConverter, RefusesWhatTheRunTimeCannotEncode) {
  const std::pair<const char*, const char*> cases[] = {
      {"A ::= INTEGER", "INTEGER needs a value range"},
      {"A ::= INTEGER (0..MAX)", R"(expected a number but found "MAX")"},
      {"A ::= INTEGER (-1..4294967295)", "the range is empty or does not fit in 32 bits"},
      {"A ::= OCTET STRING (SIZE (5..4))", "the size is empty or does not fit in 32 bits"},
      {"A ::= REAL", "REAL cannot be encoded"},
      {"A ::= SET { a NULL }", R"(expected "OF" but found "{")"},
      {"A ::= SEQUENCE { ..., [[ a NULL ]] }", R"(expected a name but found "[[")"},
      {"A ::= SEQUENCE { ..., a NULL, ..., b NULL }", R"(expected a name but found "...")"},
      {"A ::= SEQUENCE { a UTF8String }", "UTF8String is not defined"},
      {"A ::= SEQUENCE OF A", "A is defined by itself"},
      {"A ::= NULL A ::= NULL", "A is defined twice"},
      {"A ::= SEQUENCE { a NULL, a NULL }", "a is listed twice"},
      {"A ::= CHOICE { ... }", "A has an empty root"},
      {"A ::= CHOICE { a NULL, b NULL }", "b needs a tag of its own"},
      {"A ::= CHOICE { a CHOICE { b NULL } }", "a needs a tag of its own"},
      {"A ::= [0] SEQUENCE { } B ::= [1] A", "A already has a tag"},
      {"A ::= [0] NULL B ::= [1] EXPLICIT A", "A already has a tag"},
      {"A ::= IA5String B ::= A (SIZE (1))", "SIZE must stand directly on a string or a list"},
      {"A ::= VisibleString (FROM (\"a\"))",
       "FROM must stand directly on IA5String, NumericString or BMPString"},
      {"A ::= ENUMERATED { a (2), b (1) }", "item numbers must ascend and fit in 32 bits"},
  };
  for (const auto& [definitions, message] : cases) {
    const auto parsed = ParseSchema(Module(definitions));
    ASSERT_TRUE(std::holds_alternative<SchemaError>(parsed)) << definitions;
    EXPECT_EQ(std::get<SchemaError>(parsed).message, message);
    EXPECT_EQ(std::get<SchemaError>(parsed).line, 2) << definitions;
  }
}

TEST(SchemaConverter, NamesFileAndLineAndWritesNoImage) {
  const std::string text = NewScratchPath("bad.asn");
  const std::string image = NewScratchPath("bad.abin");
  WriteTestFile(text, Module("A ::= SEQUENCE {\n  a NULL,\n  b REAL\n}"));
  const ProgramResult result = RunProgram({BuildPath("tools/convert_schema"), text, image});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, text + ":4: error: REAL cannot be encoded\n");
  EXPECT_FALSE(FileExists(image));
}

}  // namespace
}  // namespace velafon::test
