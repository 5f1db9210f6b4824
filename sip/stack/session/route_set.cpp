#include "sip/stack/session/route_set.h"

#include <algorithm>

#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

template <class Header>
std::unique_ptr<Header> MakeListHeader(const std::vector<CSIPURL>& urls, size_t skipped) {
  auto header = std::make_unique<Header>();
  for (size_t i = skipped; i < urls.size(); ++i) {
    header->m_value.m_items.emplace_back().m_url = urls[i];
  }
  return header;
}

}  // namespace

CRouteSet::CRouteSet() {
  LogSIP() << "CRouteSet::CRouteSet()";
}

CRouteSet::~CRouteSet() {
  LogSIP() << "CRouteSet::~CRouteSet()";
}

void CRouteSet::SetFromHeader(const CHeaderRecordRoute* header) {
  Clear();
  if (header) {
    for (const CTaggedNameAddr& entry : header->m_value.m_items) {
      urls_.push_back(entry.m_url);
    }
  }
}

void CRouteSet::Reverse() {
  std::ranges::reverse(urls_);
}

std::unique_ptr<CHeaderRecordRoute> CRouteSet::MakeRecordRouteHeader() const {
  return MakeListHeader<CHeaderRecordRoute>(urls_, 0);
}

std::unique_ptr<CHeaderRoute> CRouteSet::MakeRouteHeaderSkipFirst(bool skipFirst) const {
  return MakeListHeader<CHeaderRoute>(urls_, skipFirst ? 1 : 0);
}

}  // namespace velafon
