/*
 * Checks the LDAP filter reader and printer against each other, then the reader's error texts and
 * the escaping of values. A text is parsed into an ASN.1 value, whose selected alternative is
 * compared, and printed again, so the cases must be spelled just as the printer writes them.
 */
#include <gmock/gmock.h>

#include "asn1/built_in_modules.h"
#include "directory/ldap/ldap_filter_printer.h"
#include "directory/ldap/ldap_filter_reader.h"
#include "directory/ldap/ldap_text.h"

namespace velafon {
namespace {

struct LDAPFilterTest : testing::Test {
  // A failed ASSERT here keeps the test body from running without the modules.
  void SetUp() override { ASSERT_TRUE(LoadBuiltInASN1Modules()); }
};

TEST_F(LDAPFilterTest, EveryFormIsReadAndPrintedBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"(cn=a b)", "equalityMatch"},
      {"(cn=é\\2A\\28\\00)", "equalityMatch"},
      {"(cn=*)", "present"},
      {"(cn=a*)", "substrings"},
      {"(cn=*a)", "substrings"},
      {"(cn=a*b*c*d)", "substrings"},
      {"(n>=1)", "greaterOrEqual"},
      {"(n<=1)", "lessOrEqual"},
      {"(cn~=a)", "approxMatch"},
      {"(!(cn=a))", "not"},
      {"(&(a=1)(|(b=2)(c=3)))", "and"},
      {"(cn:=x)", "extensibleMatch"},
      {"(cn:dn:=x)", "extensibleMatch"},
      {"(cn:r:=x)", "extensibleMatch"},
      {"(cn:dn:r:=x)", "extensibleMatch"},
      {"(:r:=x)", "extensibleMatch"},
      {"(:dn:r:=x)", "extensibleMatch"},
  };
  for (const auto& [text, alternative] : cases) {
    // The added word shows that parsing ends at the filter's own closing parenthesis, whatever
    // comes after it.
    const ASN1ValuePtr filter = ParseLDAPFilter(std::string(text) + "ignored");
    EXPECT_EQ(ASN1View(filter).GetSelectedName(), alternative) << text;
    EXPECT_EQ(PrintLDAPFilter(filter), text);
  }
}

TEST_F(LDAPFilterTest, BadTextsGiveTheirErrors) {
  // The text is closed properly in the table below, so depth alone can be its fault.
  std::string deep;
  for (int i = 0; i < 100000; ++i) {
    deep += "(!";
  }
  // Two stars with nothing between them are an error, and so is an & without a filter after it.
  const std::pair<std::string, const char*> cases[] = {
      {"cn=a", "\"(\" expected (operation ReadFilter)"},
      {"(cn=a**b)", "\")\" expected"},
      {"(&)", "\"(\" expected"},
      {"(cn)", "or \"=\" expected (operation ReadItem)"},
      {"(&(a=1)())", "AttributeDescription expected"},
      {"(cn=)", "ItemStep14 notation expected"},
      {"(cn=abc", "ItemStep14 notation expected"},
      {"(cn>=a\\2)",
       "AttributeValue expected (operation ReadValue (bad escape sequence at pos 7))"},
      {"(=a)", "AttributeDescription expected"},
      {deep + "(a=b)" + std::string(100000, ')'), "nested too deeply"},
  };
  for (const auto& [text, error] : cases) {
    LDAPFilterReader reader(text);
    EXPECT_EQ(reader.ReadFilter(), nullptr) << text.substr(0, 20);
    EXPECT_THAT(reader.GetLastErrorText(), testing::HasSubstr(error));
  }
}

TEST_F(LDAPFilterTest, NoCharacterOfAValueCanBecomeSyntax) {
  // The low octets of U+0129 and U+012C are ")" and ",".
  const ASN1ValuePtr filter =
      ParseLDAPFilter("(cn=" + EscapeFilterValue("<>=:~*()\\\u0129é") + ")");
  // The reader undoes the escapes, so the value comes back whole except for U+0129, which was
  // replaced by a question mark.
  EXPECT_EQ(ASN1View(filter)["equalityMatch"]["assertionValue"].GetText(), "<>=:~*()\\?é");
  // The # is escaped at the start of the value and the space at its end; the newline is written as
  // its hex code, \0A.
  EXPECT_EQ(AsText(TextToOctetString(EscapeNameValue("#a,b+c=\"<>;\\\n\u012C "))),
            R"(\#a\,b\+c=\"\<\>\;\\\0A?\ )");
}

}  // namespace
}  // namespace velafon
