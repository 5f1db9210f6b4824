/*
 * Starts a Kamailio process on a generated configuration, points the phone's options at it and
 * counts what its routing script reports. MakeCommand turns the setup into #!define lines ahead of
 * a fixed script, which thus adapts without being edited. The script logs bracketed marks such as
 * "[bound alice]" to standard error, and Count searches for them there.
 */
#include "tests/sip/support/kamailio.h"

#include <gtest/gtest.h>

#include "core/format.h"
#include "core/options.h"
#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

// The order of the checks matters. CANCEL and requests with a To tag leave request_route early, so
// a BYE is authenticated only in its own branch. AUTHENTICATE exits after a challenge, so its
// callers go on only with valid credentials. "forked" and "sipp" are handled before lookup and
// need no registration. Parallel forking counts from 1 because phone-0 is already the request URI.
// Serial forking goes on from each failure: with FORKS 3 it tries phone-0, phone-1 and phone-2,
// then lets the failure through; a cancelled call stops it.
constexpr std::string_view kConfiguration = R"config(
debug=0
log_stderror=yes
children=1
tcp_children=1
dns=no
rev_dns=no
auto_aliases=no
alias="example.org"

loadmodule "tm.so"
loadmodule "corex.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "xlog.so"
loadmodule "maxfwd.so"
loadmodule "sanity.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "auth.so"

modparam("registrar", "min_expires", 1)
modparam("registrar", "default_expires", EXPIRY)

request_route {
  if (!mf_process_maxfwd_header("10") || !sanity_check()) { exit; }
  if (is_method("CANCEL")) {
    if (t_check_trans()) { t_relay(); }
    exit;
  }
  if (has_totag()) {
#!ifdef CHALLENGE_BYE
    if (is_method("BYE") && $fd == "example.org") { route(AUTHENTICATE); }
#!else
    if (is_method("BYE") && is_present_hf("Proxy-Authorization")) { route(AUTHENTICATE); }
#!endif
    if (loose_route() || (is_method("ACK") && t_check_trans())) { t_relay(); }
    else if (!is_method("ACK")) { sl_send_reply("404", "Not here"); }
    exit;
  }
  if (is_method("REGISTER")) {
    route(AUTHENTICATE);
    if ($hdr(Expires) == "0") { xlog("L_ALERT", "[unbound $tU]\n"); }
    else { xlog("L_ALERT", "[bound $tU]\n"); }
    save("location");
    exit;
  }
  if ($fd == "example.org") { route(AUTHENTICATE); }
  record_route();
  if ($rU == "forked") { route(FORK); exit; }
  if ($rU == "sipp") { $ru = SIPP; }
  else if (!lookup("location")) {
    sl_send_reply("404", "Not Found");
    exit;
  }
  t_relay();
}

route[FORK] {
  $ru = "sip:phone-0@127.0.0.1:5060";
  $avp(contact) = 0;
#!ifdef SERIAL
  t_set_fr(1000, 1000);
  t_on_failure("NEXT_CONTACT");
#!else
  $var(i) = 1;
  while ($var(i) < FORKS) {
    $var(uri) = "sip:phone-" + $var(i) + "@127.0.0.1:5060";
    append_branch("$var(uri)");
    $var(i) = $var(i) + 1;
  }
#!endif
  t_relay();
}

failure_route[NEXT_CONTACT] {
  if (t_is_canceled()) { exit; }
  $avp(contact) = $avp(contact) + 1;
  if ($avp(contact) < FORKS) {
    $ru = "sip:phone-" + $avp(contact) + "@127.0.0.1:5060";
    t_set_fr(1000, 1000);
    t_on_failure("NEXT_CONTACT");
    t_relay();
  }
}

route[AUTHENTICATE] {
  if (!pv_auth_check(REALM, PASSWORD, "0", "0")) {
    xlog("L_ALERT", "[challenged $rm]\n");
    auth_challenge(REALM, QOP);
    exit;
  }
  xlog("L_ALERT", "[signed $rm]\n");
  consume_credentials();
}
)config";

std::vector<std::string> MakeCommand(const KamailioSetup& setup) {
  const std::string path = NewScratchPath("kamailio.cfg");
  // The definitions must precede the script that uses them. Numbers go in bare, while QOP, SIPP,
  // PASSWORD and REALM bring their own quotes, as the script uses them as strings. The two flags
  // are left out when false, because #!ifdef would take even a 0 as defined.
  WriteTestFile(
      path, Format("#!KAMAILIO\n#!define EXPIRY %d\n#!define QOP \"%d\"\n#!define SIPP \"%s\"\n"
                   "#!define PASSWORD \"%s\"\n#!define REALM \"%s\"\n#!define FORKS %d\n%s%s"
                   "listen=udp:%s:%u\nlisten=tcp:%s:%u\n%s",
                   setup.expirySeconds, setup.qop ? 1 : 0, setup.sippURL, Kamailio::kPassword,
                   setup.realm, setup.forks, setup.challengesBye ? "#!define CHALLENGE_BYE\n" : "",
                   setup.serial ? "#!define SERIAL\n" : "", setup.address, setup.port,
                   setup.address, setup.port, kConfiguration));
  // With -DD the process stays in the foreground, so the program started here is the server
  // itself, and -E sends the log to standard error, where Count reads it.
  return {"/usr/sbin/kamailio", "-DD", "-E", "-m", "16", "-M", "8", "-Y",
          ScratchPath(),        "-f",  path};
}

}  // namespace

Kamailio::Kamailio(KamailioSetup setup)
    : setup_(std::move(setup)), program_(MakeCommand(setup_), {.host = setup_.host}) {
  // `setup` has been moved from by now, so setup_ is used; it is declared before program_ and thus
  // ready when the command is made. Both ports are awaited, as the phone may register over either.
  EXPECT_TRUE(program_.WaitForUdpPort(setup_.port) && program_.WaitForTcpPort(setup_.port));
}

void Kamailio::ConfigurePhone(bool tcp, std::string_view user) const {
  Options& options = GetOptions();
  options.UseOutboundProxy = true;
  options.RegisterOnProxy = true;
  options.ProxyAddress.Parse(setup_.address, 0);
  options.ProxyPort = setup_.port;
  // The domain is the same whatever the setup's realm, so a test can let the two differ. The
  // password is the one written into the script, so the phone's credentials match.
  options.ProxyDomain = kDomain;
  options.AddressOfRecord = Format("sip:%s@%s", user, kDomain);
  options.ProxyUserName = user;
  options.ProxyUserPassword = kPassword;
  options.PreferredRegistrationTCP = tcp;
  options.PreferredRegistrationUDP = !tcp;
}

std::string Kamailio::GetAddress() const {
  return Format("%s:%u", setup_.address, setup_.port);
}

int Kamailio::Count(std::string_view event) const {
  const std::string log = program_.GetErrors();
  // The brackets keep the match exact: "[bound alice]" is not found within "[unbound alice]". The
  // whole log is searched, so counts run from the start of the process, and a test that wants only
  // new events must compare with an earlier count.
  const std::string line = Format("[%s]", event);
  int count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace velafon::test
