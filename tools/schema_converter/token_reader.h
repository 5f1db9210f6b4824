#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/schema_converter/schema.h"

namespace velafon {

/// Hands out the lexical items of ASN.1 text (X.680 clause 11). It keeps the first error, and is at
/// its end from then on.
class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : rest_(text) { Advance(); }

  /// Empty at the end.
  std::string_view Peek() const { return token_; }
  int GetLine() const { return line_; }
  bool AtEnd() const { return token_.empty(); }

  /// Takes the next token if it is that one.
  bool Accept(std::string_view token);
  void Expect(std::string_view token);
  std::string Take();
  std::string TakeName();
  int64_t TakeNumber();
  std::string TakeQuotedText();

  void Fail(std::string message);
  void FailExpecting(std::string_view what);
  const std::optional<SchemaError>& GetError() const { return error_; }

 private:
  void Advance();
  void SkipBlanksAndComments();
  size_t MeasureToken() const;

  std::string_view rest_;
  std::string_view token_;
  int line_ = 1;
  std::optional<SchemaError> error_;
};

}  // namespace velafon
