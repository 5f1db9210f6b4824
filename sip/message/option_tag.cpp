#include "sip/message/option_tag.h"

#include "sip/message/element_list.h"
#include "sip/message/lexer.h"
#include "sip/message/named_items.h"

namespace velafon {

int COptionTag::Parse(std::string_view& text) {
  m_strName = TakeWhile(text, CC_TOKEN);
  return m_strName.empty() ? ParseFailure("Unrecognized option-tag in:", text) : kParseOk;
}

int COptionTagList::Parse(std::string_view& text) {
  const int result = ParseCommaList(m_tags, text);
  KeepFirstOfEachName(m_tags);
  return result;
}

std::string COptionTagList::Encode() const {
  return JoinElements(m_tags, ',', &CSIPElement::ToString);
}

const COptionTag* COptionTagList::FindByName(std::string_view name) const {
  return FindNamed(m_tags, name);
}

bool COptionTagList::Equals(const COptionTagList& other) const {
  return NamesakesAreEqual(m_tags, other.m_tags, &COptionTag::Equals);
}

}  // namespace velafon
