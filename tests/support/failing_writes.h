#pragma once

#include <sys/resource.h>

#include <csignal>

namespace velafon::test {

/// The result of `save`, run as on a full disk: writing to a file fails after its first octet.
template <typename Function>
bool WithFailingWrites(Function save) {
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const rlimit oneOctet{1, before.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &oneOctet);
  const bool result = save();
  setrlimit(RLIMIT_FSIZE, &before);
  return result;
}

}  // namespace velafon::test
