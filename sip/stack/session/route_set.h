#pragma once

#include <memory>
#include <vector>

#include "sip/message/headers/addresses.h"
#include "sip/message/url.h"

namespace velafon {

/// The proxies that a dialog's requests pass, the nearest first (RFC 3261, 12.1).
class CRouteSet {
 public:
  CRouteSet();
  ~CRouteSet();

  bool IsEmpty() const { return urls_.empty(); }
  const CSIPURL& GetFirst() const { return urls_.front(); }

  void Clear() { urls_.clear(); }

  /// Null gives the empty set.
  void SetFromHeader(const CHeaderRecordRoute* header);
  void Reverse();

  std::unique_ptr<CHeaderRecordRoute> MakeRecordRouteHeader() const;
  std::unique_ptr<CHeaderRoute> MakeRouteHeaderSkipFirst(bool skipFirst) const;

 private:
  std::vector<CSIPURL> urls_;
};

}  // namespace velafon
