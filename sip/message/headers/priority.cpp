#include "sip/message/headers/priority.h"

#include "sip/message/headers/keywords.h"

namespace velafon {
namespace {

constexpr HeaderKeyword<EPriority> kPriorities[] = {
    {EPriority::kEmergency, "emergency"},
    {EPriority::kUrgent, "urgent"},
    {EPriority::kNormal, "normal"},
    {EPriority::kNonUrgent, "non-urgent"},
};

}  // namespace

int CHeaderPriority::ParseValue(std::string_view& value) {
  m_nPriority = CodeOfKeyword(kPriorities, value);
  m_strPriority = m_nPriority == EPriority::kOther ? value : "";
  return kParseOk;
}

std::string CHeaderPriority::GetValueText() const {
  return std::string(KeywordOfCode(kPriorities, m_nPriority, m_strPriority));
}

}  // namespace velafon
