#pragma once

#include <string>
#include <utility>

#include "app/address_book/respondent.h"

namespace velafon::test {

/// Somebody who is called directly by H.323, or not at all if `host` is empty.
inline CRespondent Person(std::string fullName, std::string nickName, std::string host = {}) {
  CRespondent person;
  person.FullName = std::move(fullName);
  person.NickName = std::move(nickName);
  person.H323Mode = host.empty() ? CRespondent::kNoH323 : CRespondent::kDirectCall;
  person.DirectCallAddress = std::move(host);
  return person;
}

}  // namespace velafon::test
