// fuzz-links: qm_platform
// fuzz-options: -max_len=65536
// libFuzzer target for asset bundles: the header, the table of contents and every entry a
// valid table lets through — templates and clips as JSON, pictures through the decoder, models
// through the glTF reader with their buffers from the bundle. Refusals are expected; a crash,
// a hang, a read outside the input or memory far beyond its size is not.
#include "platform/core/log.h"
#include "platform/scene/asset_bundle.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet =
      (qm::Log::setStderrLevel(qm::LogLevel::Error, false), qm::AssetBundle::setMaxBytes(1 << 20), true);
  (void)quiet;
  auto parsed = qm::AssetBundle::parse({data, size}, "fuzz.qmbundle");
  if (!parsed) return 0;
  const auto& bundle = parsed.value();
  for (const auto& e : bundle->entries()) {
    try {
      switch (e.kind) {
      case qm::AssetBundle::Kind::Template:
      case qm::AssetBundle::Kind::Clip: (void)bundle->document(e.name, e.kind); break;
      case qm::AssetBundle::Kind::Picture: (void)bundle->texture(e.name); break;
      case qm::AssetBundle::Kind::Model: (void)bundle->model(e.name); break;
      case qm::AssetBundle::Kind::Data: (void)bundle->data(e); break;
      }
    } catch (const std::exception&) {}
  }
  return 0;
}
