// libFuzzer target for the push payloads: the notification and beacon decoders the bridge runs
// on every callback message, and what the application then does with a notification (writes its
// info map back out as JSON). Any outcome but a crash, a hang or runaway memory is fine.
#include "push/push_payload.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto notification = PushPayload::notification(text)) {
    if (notification->info) (void)nlohmann::json(*notification->info).dump();
  }
  if (auto region = PushPayload::beacon(text)) (void)region->uuid.size();
  return 0;
}
