/*
 * Writes the input to a scratch file, loads it as a profile, checks the records and takes them
 * through a save and a second load.
 */
#include "app/gateways/gateway_profile.h"

#include <cstdlib>

#include "asn1/built_in_modules.h"
#include "platform/file.h"
#include "tests/support/scratch_files.h"

// Whatever profile can be read from a *.gwp file is saved and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  [[maybe_unused]] static const bool loaded = LoadBuiltInASN1Modules();
  static const std::string path = test::NewScratchPath("fuzzed.gwp");
  if (!ReplaceFile(path, {data, size})) {
    std::abort();
  }
  CGatewayProfile profile;
  if (!profile.Load(path)) {
    // Refusing a file is fine, but it must leave no records and must give an error.
    if (!profile.GetRecords().empty() || profile.GetLastError() == CGatewayProfile::kNoError) {
      std::abort();
    }
    return 0;
  }
  for (const CGatewayRecord& record : profile.GetRecords()) {
    if (record.GetAddress().empty() || record.GetPort() == 0 || record.GetPort() > 65535) {
      std::abort();
    }
  }
  CGatewayProfile saved;
  // The order matters: Save overwrites the fuzzed input at the same path, so Load reads what was
  // saved.
  if (!profile.Save(path) || !saved.Load(path) || !saved.Equals(profile)) {
    std::abort();
  }
  return 0;
}
