#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sip/message/comment.h"
#include "sip/message/date.h"
#include "sip/message/element_list.h"
#include "sip/message/name_addr.h"
#include "sip/message/qvalue.h"

namespace velafon {

/// One entry of a Contact header (RFC 3261, 20.10). The parameters q, action and expires have
/// fields of their own; one whose value is not understood stays among the others.
class CContactItem : public CSIPElement {
 public:
  enum class ExpiresKind { kNone, kDate, kSeconds };

  int Parse(std::string_view& text);
  std::string Encode() const override;
  /// Compares the addresses and their remaining parameters.
  bool Equals(const CContactItem& other) const;

  /// Moves q, action and expires from the name-addr's parameters into their fields.
  void TakeParameters();

  bool HasParameters() const { return !m_nameAddr.m_params.IsEmpty() || m_nameAddr.HasTag(); }
  bool HasQValue() const { return !m_q.Equals(CQValue(kDefaultQ)); }
  bool HasAction() const { return !m_strAction.empty(); }
  bool HasComment() const { return !m_comment.IsEmpty(); }

  CTaggedNameAddr m_nameAddr;
  CComment m_comment;
  CQValue m_q{kDefaultQ};
  std::string m_strAction;
  ExpiresKind m_eExpiresKind = ExpiresKind::kNone;
  uint32_t m_nExpiresSeconds = 0;
  CSIPDate m_expiresDate;

 private:
  static constexpr double kDefaultQ = 0.5;

  bool TakeExpires(const CGenericParam& expires);
};

using CContactItemList = ElementList<CContactItem>;

}  // namespace velafon
