#pragma once

#include <string>
#include <string_view>

#include "sip/message/element.h"

namespace velafon {

/// A qvalue (RFC 3261, 25.1): a preference from 0 to 1 with at most three decimals.
class CQValue : public CSIPElement {
 public:
  explicit CQValue(double value = 1.0);

  double GetValue() const;
  bool Equals(const CQValue& other) const { return thousandths_ == other.thousandths_; }

  /// A failure leaves the value as it was.
  int Parse(std::string_view& text);
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return ToString(); }

  /// Reads ";q=" and a value if they come next. Any other parameter only loses its semicolon.
  int ParseAsParameter(std::string_view& text);
  /// ";q=" and the value; nothing for 1, which is the default.
  std::string EncodeAsParameter() const;

 private:
  int thousandths_;
};

}  // namespace velafon
