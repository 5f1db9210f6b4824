#pragma once

// One text for an entry of a listing, however it was read, so that the ways can be compared.

#include <string>

#include "asn1/view.h"
#include "directory/ils/ils_entry.h"
#include "directory/ldap/ldap_search_entry.h"

namespace velafon::test {

/// Its message number, then the entry as the listing tells it.
std::string DescribeReadEntry(const LDAPSearchEntry& entry);
/// The same of a decoded LDAPMessage, read from its values as a listing read every entry before
/// entries were read from their octets.
std::string DescribeDecodedEntry(ASN1View message, bool withNumber = true);
std::string DescribeListedEntry(const ILSSearchResultEntry& entry);
/// Every string of an entry as its octets in hexadecimal, for what the texts above leave alike.
std::string DescribeEntryOctets(const LDAPSearchEntry& entry);
/// The same of the entry of a decoded LDAPMessage.
std::string DescribeEntryOctets(ASN1View message);

}  // namespace velafon::test
