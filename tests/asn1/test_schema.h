#pragma once

#include <string>

#include <gtest/gtest.h>

#include "asn1/module_registry.h"
#include "tools/schema_converter/image_writer.h"
#include "tools/schema_converter/parser.h"

namespace velafon::test {

inline constexpr std::string_view kTestModule = "Test";

/// Converts the definitions and loads them as `kTestModule`, in place of any earlier ones.
inline void LoadTestSchema(const std::string& definitions) {
  const auto parsed =
      ParseSchema("Test DEFINITIONS IMPLICIT TAGS ::= BEGIN " + definitions + " END");
  ASSERT_TRUE(std::holds_alternative<Schema>(parsed)) << std::get<SchemaError>(parsed).message;
  const Bytes image = WriteSchemaImage(std::get<Schema>(parsed));
  ASSERT_NE(ASN1ModuleRegistry::Instance().LoadFromImage(kTestModule, image, true), kASN1NoModule);
}

}  // namespace velafon::test
