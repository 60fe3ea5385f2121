// libFuzzer target for the translation catalogue's reader: any bytes must read without a crash,
// and every stored entry must have a key and a translation.
// fuzz-links: qm_framework
// fuzz-seeds: assets/resources/Languages/*.po
// fuzz-options: -max_len=65536
#include "framework/po_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = Frelo::PoReader::read(text, "fuzz.po");
  for (auto& [key, value] : result.entries)
    if (key.empty() || value.empty()) std::abort();
  return 0;
}
