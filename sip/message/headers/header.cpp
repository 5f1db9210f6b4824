#include "sip/message/headers/header.h"

#include "sip/message/headers/registry.h"
#include "sip/message/lexer.h"

namespace velafon {
namespace {

/// Such as "Empty Via header:".
std::string DescribeFailure(std::string_view verdict, ESIPHeaderType type) {
  std::string name = GetHeaderName(type);
  name.pop_back();
  return std::string(verdict) + ' ' + name + " header:";
}

}  // namespace

std::unique_ptr<CHeader> CHeader::CreateEmpty() const {
  std::unique_ptr<CHeader> header = CreateHeader(GetType());
  header->m_bKeepRaw = m_bKeepRaw;
  return header;
}

int CHeader::Parse(std::string_view& value) {
  return HasLineBreak(value) ? FailParse(value) : ParseValue(value);
}

int CHeader::FailEmpty() const {
  return ParseFailure(DescribeFailure("Empty", GetType()), {});
}

int CHeader::FailParse(std::string_view rest, int result) const {
  return ParseFailure(DescribeFailure("Cannot Parse", GetType()), rest, result);
}

}  // namespace velafon
