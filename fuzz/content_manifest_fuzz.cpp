// fuzz-links: qm_media
// fuzz-options: -max_len=65536
// libFuzzer target for the content server's answers that decide what is stored: the first byte
// picks the manifest (refused with an error when bad) or a downloaded video's MP4 box walk.
#include "media/content_manifest.h"
#include "media/media_file_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    (void)MediaFileCheck::checkMp4(data + 1, size - 1);
    return 0;
  }
  if (auto manifest = ContentManifest::parse(std::string(reinterpret_cast<const char*>(data + 1), size - 1)))
    (void)manifest->find("VideoEarth.mp4");
  return 0;
}
