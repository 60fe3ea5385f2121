// fuzz-links: qm_push
// fuzz-sources: plugins/push/broker_address.cpp
// fuzz-options: -max_len=16384
// libFuzzer target for what the push service sends: the first byte picks a notification payload,
// a beacon region or a broker address; the rest is the text. Any outcome but a crash, a hang or
// runaway memory is fine; a broker address is either refused or has a host and a port.
#include "plugins/push/broker_address.h"
#include "push/push_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
  case 0:
    // The application writes a notification's info map back out as JSON.
    if (auto n = PushPayload::notification(text); n && n->info) (void)nlohmann::json(*n->info).dump();
    break;
  case 1: (void)PushPayload::beacon(text); break;
  default:
    try {
      auto address = BrokerAddress::parse(text);
      if (address.port <= 0 || address.port > 65535 || address.host.empty()) std::abort();
    } catch (const std::invalid_argument&) {}
    break;
  }
  return 0;
}
