#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sip/message/comment.h"
#include "sip/message/headers/header.h"
#include "sip/message/product.h"

namespace velafon {

using ProductOrComment = std::variant<CProduct, CComment>;

/// Appends the products and comments of `text`; `type` names the header in the log.
int ParseProducts(std::vector<ProductOrComment>& elements, std::string_view& text,
                  ESIPHeaderType type);
std::string EncodeProducts(const std::vector<ProductOrComment>& elements);

/// User-Agent or Server: the software at one end, as products and comments. It may be empty.
template <ESIPHeaderType Type>
class ProductHeader final : public TypedHeader<Type> {
 public:
  std::string Encode() const override { return EncodeProducts(m_elements); }

  std::vector<ProductOrComment> m_elements;

 private:
  int ParseValue(std::string_view& value) override {
    return ParseProducts(m_elements, value, Type);
  }
};

using CHeaderServer = ProductHeader<HDR_SERVER>;
using CHeaderUserAgent = ProductHeader<HDR_USER_AGENT>;

}  // namespace velafon
