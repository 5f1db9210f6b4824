#include "tests/directory/support/slapd.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/format.h"
#include "core/host_name.h"
#include "directory/ils/ils_entry.h"
#include "platform/text.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

std::string WriteConfiguration(std::string_view configuration) {
  const std::string path = NewScratchPath("slapd.conf");
  WriteTestFile(path, Format("modulepath /usr/lib/ldap\nmoduleload back_mdb\nmoduleload back_sock\n"
                             "allow bind_v2 update_anon\naccess to * by * write\n%s",
                             configuration));
  return path;
}

/// The standard schemas would refuse the country "-", and text in Latin-1.
std::string ILSSchema() {
  std::string schema;
  int number = 0;
  for (const char* name :
       {"c", "o", "givenname", "surname", "rfc822mailbox", "location", "comment", "sipaddress",
        "sport", "sflags", "sttl", "sappid", "sappguid", "smodop", "sprotid", "ilsA26214430",
        "ilsA32833566", "ilsA32964638", "ilsA39321630"}) {
    schema += Format(
        "attributetype ( 1.1.1.%d NAME '%s' EQUALITY octetStringMatch "
        "SYNTAX 1.3.6.1.4.1.1466.115.121.1.40 )\n",
        ++number, name);
  }
  return schema + "objectclass ( 1.1.2.1 NAME 'RTPerson' SUP top STRUCTURAL )\n";
}

}  // namespace

Slapd::Slapd(std::string_view configuration, uint16_t port, std::string_view ldif)
    : program_(StartSlapd(WriteConfiguration(configuration), port, ldif)) {
  EXPECT_TRUE(program_.WaitForTcpPort(port));
}

std::vector<std::string> Slapd::StartSlapd(const std::string& configurationPath, uint16_t port,
                                           std::string_view ldif) {
  if (!ldif.empty()) {
    const std::string ldifPath = NewScratchPath("entries.ldif");
    WriteTestFile(ldifPath, ldif);
    OutputOf({"/usr/sbin/slapadd", "-q", "-f", configurationPath, "-l", ldifPath});
  }
  return {"/usr/sbin/slapd",
          "-d",
          "stats",
          "-f",
          configurationPath,
          "-h",
          Format("ldap://0.0.0.0:%u/", port)};
}

ILSServer::ILSServer(uint16_t port, const std::string& timeToLive, int people)
    : port_(port),
      socketPath_(NewScratchPath("ils")),
      script_({"/usr/bin/python3", SourcePath("tests/directory/support/ils_server.py"), socketPath_,
               timeToLive, std::to_string(people)}) {
  EXPECT_TRUE(script_.WaitForOutput("ready"));
  slapd_.emplace(
      Format("%sdatabase sock\nsuffix objectClass=RTPerson\nsocketpath %s\nsizelimit unlimited\n",
             ILSSchema(), socketPath_),
      port);
}

void ILSServer::AddPerson(std::string_view email, std::string_view address,
                          std::string_view moreAttributes) const {
  OutputOf(
      {"ldapadd", "-x", "-H", Format("ldap://127.0.0.1:%u/", port_)},
      {.input = Format("dn: c=-,o=Microsoft,cn=%s,objectClass=RTPerson\ncn: %s\n"
                       "sipaddress: %s\n%s",
                       email, email, FormatILSAddress(ResolveAddress(address)), moreAttributes)});
}

std::vector<std::string> ILSServer::TakeRequests() {
  const std::string output = script_.GetOutput();
  const size_t end = output.rfind('\n') + 1;
  std::vector<std::string> requests;
  for (const std::string_view line :
       Split(std::string_view(output).substr(taken_, end - taken_), '\n')) {
    if (!line.empty() && !line.starts_with("UNBIND")) {
      requests.emplace_back(line);
    }
  }
  taken_ = end;
  return requests;
}

}  // namespace velafon::test
