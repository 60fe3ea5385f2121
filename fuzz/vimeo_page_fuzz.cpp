// fuzz-links: qm_media
// fuzz-options: -max_len=65536
// libFuzzer target for what a Vimeo address brings back from the network: the first byte says
// whether the rest is the page (searched for the player configuration's address) or the player
// configuration (read as bounded JSON, then searched for the progressive file).
#include "media/vimeo_page.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    auto address = VimeoPage::configAddress(text, "https://vimeo.com/1", "player.vimeo.com");
    if (address && address->rfind("https://player.vimeo.com/video", 0) != 0) std::abort();
  } else if (auto config = VimeoPage::readConfig(text, "https://player.vimeo.com/video/1/config")) {
    (void)config->dump(); // the host logs it
    (void)VimeoPage::progressiveUrl(*config, "https://player.vimeo.com/video/1/config");
  }
  return 0;
}
