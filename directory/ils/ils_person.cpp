#include "directory/ils/ils_person.h"

#include <string>

#include "core/local_address.h"
#include "directory/ils/ils_entry.h"

namespace velafon {

ILSAttributeList DescribeUser(const Options& options) {
  const uint32_t address =
      options.UseSelectedHostAddress ? options.HostAddress.address : GetFirstLocalAddress();
  ILSAttributeList person;
  person.SetValue("cn", options.Email);
  person.SetValue("givenname", options.NameFirst);
  person.SetValue("surname", options.NameLast);
  person.SetValue("rfc822mailbox", options.Email);
  person.SetValue("location", options.Location);
  person.SetValue("comment", options.Comments);
  person.SetValue("sipaddress", FormatILSAddress(address));
  person.SetValue("sport", std::to_string(kILSCallPort));
  person.SetValue("sflags", options.DontList ? "0" : "1");
  person.SetValue("c", "-");
  person.SetValue("ilsA26214430", "0");  // Not in a call.
  person.SetValue("ilsA32833566", "1");  // Has audio.
  person.SetValue("ilsA32964638", "0");  // Has no video.
  if (options.UserCategory != 0) {
    person.SetValue("ilsA39321630", std::to_string(options.UserCategory));
  }
  // Directory browsers list only the entries of this application.
  person.SetValue("sappid", "ms-netmeeting");
  person.SetValue("sappguid", "008AFF194794CF118796444553540000");
  person.SetValue("smodop", "0");
  return person;
}

}  // namespace velafon
