#include <cstdlib>

#include "platform/bytes.h"
#include "platform/settings_text.h"

// Whatever a settings file holds, saving a value keeps that value and its neighbours.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velafon;
  const std::string text(AsText({data, size}));
  SettingsText settings(text);
  const std::optional<SettingValue> neighbour = settings.Get("Key", "Number");
  settings.Set("Key", "Text", text);

  const SettingsText saved(settings.ToString());
  if (saved.Get("Key", "Text") != SettingValue(text) || saved.Get("Key", "Number") != neighbour) {
    std::abort();
  }
  return 0;
}
