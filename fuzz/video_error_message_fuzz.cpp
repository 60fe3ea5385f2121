// fuzz-links: qm_media
// fuzz-options: -max_len=4096
// libFuzzer target for the video plugin's error message: any text reads as a whole message or as
// nothing.
#include "media/video_error_message.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)VideoErrorMessage::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
