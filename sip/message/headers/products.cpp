#include "sip/message/headers/products.h"

#include "sip/message/lexer.h"

namespace velafon {
namespace {

template <class Element>
bool AppendParsed(std::vector<ProductOrComment>& elements, std::string_view& text) {
  Element element;
  if (element.Parse(text) != kParseOk) {
    return false;
  }
  elements.emplace_back(std::move(element));
  return true;
}

}  // namespace

int ParseProducts(std::vector<ProductOrComment>& elements, std::string_view& text,
                  ESIPHeaderType type) {
  for (SkipBlanks(text); !text.empty(); SkipBlanks(text)) {
    if (text.starts_with('(')) {
      if (!AppendParsed<CComment>(elements, text)) {
        return ParseFailure("Error in comment in " + GetHeaderName(type), text);
      }
    } else if (!AppendParsed<CProduct>(elements, text)) {
      return ParseFailure("Error in " + GetHeaderName(type), text);
    }
  }
  return kParseOk;
}

std::string EncodeProducts(const std::vector<ProductOrComment>& elements) {
  std::string text;
  for (const ProductOrComment& element : elements) {
    if (!text.empty()) {
      text += ' ';
    }
    text += std::visit([](const CSIPElement& either) { return either.ToString(); }, element);
  }
  return text;
}

}  // namespace velafon
