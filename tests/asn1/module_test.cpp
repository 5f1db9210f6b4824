/*
 * Loads type modules from built-in resources, octet images and a file, and checks which types can
 * then be found, dumped and turned into values. The module tests work on a single ASN1Module; the
 * registry tests add identifiers, replacement, unloading and links from one module to another.
 * ImageOfReferences writes small images for the damage and linking tests, so that a missing
 * target, a cycle or a foreign reference can be stated directly.
 */
#include "asn1/module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "asn1/module_format.h"
#include "tests/asn1/test_schema.h"
#include "tests/support/paths.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

// Top-level types that are all references, as {name, module, target}.
Bytes ImageOfReferences(const std::vector<std::array<const char*, 3>>& entries) {
  ArchiveWriter out;
  out.WriteU32(kAbinMagic);
  out.WriteU32(kAbinVersion);
  out.WriteU32(static_cast<uint32_t>(entries.size()));
  for (const auto& [name, module, target] : entries) {
    out.WriteNarrowString(name);
    // These eight octets also come before the reference to GatewayRecord in the gateway image
    // below, followed in the same way by a module name, a target name and a zero octet.
    out.WriteBytes(*FromHex("01000000 ffffffff"));
    out.WriteNarrowString(module);
    out.WriteNarrowString(target);
    out.WriteU8(0);
  }
  // In the gateway image, the word after the references is 2, for its two types, and the last word
  // is zero. Zeros in both places give an image that holds nothing but references.
  out.WriteBytes(Bytes(8));
  return out.GetBytes();
}

TEST(Modules, TheBuiltInOnesAreWhole) {
  const std::tuple<uint32_t, size_t, size_t> cases[] = {
      {250, 47691, 244}, {251, 16682, 89}, {252, 8499, 58}, {253, 213, 2}};
  for (const auto& [resource, size, typeCount] : cases) {
    EXPECT_EQ(FindASN1ModuleResource(resource).size(), size);
    ASN1Module module("any");
    ASSERT_TRUE(module.LoadResource(resource));
    EXPECT_EQ(module.ListTypeNames().size(), typeCount);
    for (const std::string& name : module.ListTypeNames()) {
      EXPECT_TRUE(module.CreateValue(name)) << name;
    }
  }
}

TEST(Modules, TheGatewayImageHasItsFixedOctets) {
  const auto text = [](std::string_view name) {
    return ToHex(Bytes{static_cast<uint8_t>(name.size())}) + ToHex(AsBytes(name));
  };
  const std::string expected = "4142494e 02000000 00000000 02000000" + text("GatewayRecord") +
                               "09000000 10000000 03000000 01 00000000" + text("address") +
                               "03000000 16000000 04000000 01 00 01000000 ff000000 00000000" +
                               text("port") + "05000000 02000000 04 00 00000000 ffff0000 01000000" +
                               text("enabled") + "02000000 01000000 00 00000000 00" +
                               text("GatewayProfile") + "09000000 10000000 01000000 01 00000000" +
                               text("gateways") + "0a000000 10000000 01000000 ffffffff 00" +
                               text("GatewayRecord") + "00 00 00000000 00 00000000";
  EXPECT_EQ(ToBytes(FindASN1ModuleResource(kVelafonModuleResource)), FromHex(expected));
}

// A failed load must leave no types behind, whatever point it reached, so each image gets a fresh
// module and the type list is checked as well as the result.
TEST(Modules, ADamagedImageLeavesTheModuleEmpty) {
  const Bytes whole = ToBytes(FindASN1ModuleResource(kVelafonModuleResource));
  // A target that is nowhere, a cycle of two references, and one name given twice. The third
  // refers to another module, so that the duplicate, not an unresolved target, is what must be
  // refused.
  std::vector<Bytes> damaged = {ImageOfReferences({{"A", "", "Missing"}}),
                                ImageOfReferences({{"A", "", "B"}, {"B", "", "A"}}),
                                ImageOfReferences({{"A", "M", "B"}, {"A", "M", "B"}})};
  for (size_t size = 0; size < whole.size(); ++size) {
    damaged.push_back(ToBytes(ByteView(whole).first(size)));
  }
  // The magic, the version, a type code, a component count and a string code.
  for (const size_t offset : {0, 4, 30, 41, 63}) {
    // The offsets follow from the layout: 16 header octets, then 1 + 13 for "GatewayRecord", put
    // the type code at 30. Offset 41 is the highest octet of the little-endian component count, so
    // 3 becomes 0xFF000003.
    damaged.emplace_back(whole)[offset] = 0xFF;
  }
  for (const Bytes& image : damaged) {
    ASN1Module module("any");
    EXPECT_FALSE(module.LoadImage(image)) << ToHex(image);
    EXPECT_TRUE(module.ListTypeNames().empty());
  }
}

TEST(Modules, TypesAreFoundByTagAndDescribeThemselves) {
  ASN1Module ldap("any");
  ASSERT_TRUE(ldap.LoadFile(BuildPath("asn1/modules/ldap.abin")));
  std::string text;
  ldap.FindTypeByTag(MakeTag(ASN1TagClass::kApplication, 23))->Dump(text, 0, 1);
  EXPECT_EQ(text, R"(Type: SEQUENCE
Name: ExtendedRequest
Tag: [APPLICATION 23] IMPLICIT
Size/range constraint: <absent>
Permitted alphabet constraint: <absent>

 Name: ExtendedRequest
 Components: 2
 Root: 2
 Root optional and default components: 1
 Not extensible
 Components info:
 requestName OCTET STRING
 requestValue OCTET STRING OPTIONAL
 Mapping (2 entries):
 0: "requestName" -> 0
 1: "requestValue" -> 1

)");
  // Filter contains itself through "or" and "not", so the dump has to name the inner Filter
  // instead of descending without end.
  ldap.FindType("Filter")->Dump(text, 0, 0);
  EXPECT_THAT(text, HasSubstr("Alternatives: 10\n"));
  EXPECT_THAT(text, HasSubstr("\nor SEQUENCE OF Filter\nnot Filter\n"));
}

TEST(ModuleRegistry, KeepsOrReplacesAModuleUnderOneIdentifier) {
  ASN1ModuleRegistry registry;
  EXPECT_EQ(registry.LoadFromResource("A", kH245ModuleResource), 1U);
  EXPECT_EQ(registry.LoadFromResource("B", kLDAPModuleResource), 2U);
  EXPECT_EQ(registry.LoadFromResource("A", kH225ModuleResource), kASN1NoModule);
  EXPECT_FALSE(registry.CreateValue("A", "RasMessage"));
  // Replacing keeps the identifier 1. The refused load above left H.245 in place, which is why
  // RasMessage could not be created until now.
  EXPECT_EQ(registry.LoadFromResource("A", kH225ModuleResource, true), 1U);
  EXPECT_TRUE(registry.CreateValue(ASN1ModuleId{1}, "RasMessage"));
  EXPECT_EQ(registry.LoadFromResource("C", 254), kASN1NoModule);
  EXPECT_EQ(registry.LoadFromFile("C", "missing.abin"), kASN1NoModule);

  registry.Unload("A");
  EXPECT_THAT(registry.ListModuleNames(), testing::ElementsAre("B"));
  registry.UnloadAll();
  // B had identifier 2 before; after UnloadAll the numbers start at 1 again.
  EXPECT_EQ(registry.LoadFromResource("B", kLDAPModuleResource), 1U);
}

TEST(ModuleRegistry, LinksAcrossModulesThroughAliases) {
  ASN1ModuleRegistry registry;
  registry.LoadFromImage("User", ImageOfReferences({{"Ras", "H323-MESSAGES", "RasMessage"},
                                                    {"Alias", "H.225", "AliasAddress"},
                                                    {"Self", "", "Self"}}));
  registry.LoadFromResource("H.225", kH225ModuleResource);
  // Linking fails as long as no loaded module answers to H323-MESSAGES, and the alias maps that
  // name to H.225. The reference to itself has no type at its end, yet does not make the second
  // LinkAll fail.
  EXPECT_FALSE(registry.LinkAll());
  EXPECT_FALSE(registry.CreateValue("User", "Ras"));

  const ASN1ModuleAlias aliases[] = {{"H323-MESSAGES", "H.225"}};
  ASSERT_TRUE(registry.LinkAll(aliases));
  EXPECT_EQ(registry.FindType("User", "Ras")->GetChoiceInfo()->GetRootCount(), 25);
  EXPECT_TRUE(registry.CreateValue("User", "Alias"));
  EXPECT_FALSE(registry.FindType("User", "Self"));
}

}  // namespace
}  // namespace velafon::test
