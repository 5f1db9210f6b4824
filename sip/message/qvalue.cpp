#include "sip/message/qvalue.h"

#include <cmath>

#include "core/format.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

constexpr int kOne = 1000;
constexpr int kTenth = 100;
constexpr int kBase = 10;

/// Takes up to three decimals that are no greater than `highestDigit`, as thousandths.
int TakeDecimals(std::string_view& text, char highestDigit) {
  int thousandths = 0;
  for (int weight = kTenth; weight > 0; weight /= kBase) {
    if (text.empty() || text.front() < '0' || text.front() > highestDigit) {
      break;
    }
    thousandths += (text.front() - '0') * weight;
    text.remove_prefix(1);
  }
  return thousandths;
}

}  // namespace

CQValue::CQValue(double value) : thousandths_(static_cast<int>(std::lround(value * kOne))) {}

double CQValue::GetValue() const {
  return static_cast<double>(thousandths_) / kOne;
}

int CQValue::Parse(std::string_view& text) {
  if (text.empty()) {
    return ParseFailure("Empty qvalue:", text);
  }
  const bool isOne = SkipChar(text, '1');
  if (!isOne && !SkipChar(text, '0')) {
    return ParseFailure("Unrecognized qvalue:", text);
  }
  int thousandths = isOne ? kOne : 0;
  if (SkipChar(text, '.')) {
    thousandths += TakeDecimals(text, isOne ? '0' : '9');
    if (!text.empty() && HasCharClass(text.front(), CC_LETTER | CC_DIGIT)) {
      return ParseFailure("Extra characters in qvalue:", text);
    }
  }
  thousandths_ = thousandths;
  return kParseOk;
}

std::string CQValue::Encode() const {
  if (thousandths_ % kOne == 0) {
    return std::to_string(thousandths_ / kOne);
  }
  std::string text = Format("%d.%03d", thousandths_ / kOne, thousandths_ % kOne);
  text.erase(text.find_last_not_of('0') + 1);
  return text;
}

int CQValue::ParseAsParameter(std::string_view& text) {
  if (!SkipMark(text, ';') || !(text.starts_with("q=") || text.starts_with("Q="))) {
    return kParseOk;
  }
  text.remove_prefix(2);
  return Parse(text);
}

std::string CQValue::EncodeAsParameter() const {
  return thousandths_ == kOne ? std::string() : ";q=" + ToString();
}

}  // namespace velafon
