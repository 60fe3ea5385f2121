// fuzz-links: qm_framework qm_platform
// fuzz-seeds: assets/scenes/*.json assets/templates/*.json
// fuzz-options: -max_len=65536
// libFuzzer target for scene and view template files: the first byte says whether the rest is
// loaded as a scene or instantiated as a template (with parameters). A bad file may only be
// refused with a SceneError; any other escape, a crash or a hang is a finding. The platform's and
// the framework's component classes are registered, so their fields' readers are reached.
#include "framework/framework_components.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/scene/platform_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/type_registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

qm::Engine& fuzzEngine() {
  static qm::Engine* engine = [] {
    qm::Log::setStderrLevel(qm::LogLevel::Error, false);
    const auto dir = std::filesystem::temp_directory_path() / ("qm-scene-fuzz-" + std::to_string(::getpid()));
    qm::Paths p;
    p.dataDir = dir / "data";
    p.configDir = dir / "config";
    p.cacheDir = dir / "cache";
    p.packageDir = dir / "package";
    p.assetsDir = dir / "assets";
    p.ensureWritable();
    std::filesystem::create_directories(p.assetsDir);
    qm::registerPlatformComponents(qm::TypeRegistry::global());
    Frelo::registerFrameworkComponents(qm::TypeRegistry::global());
    return new qm::Engine(p);
  }();
  return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qm::Engine& engine = fuzzEngine();
  const auto file = engine.paths.assetsDir / "fuzz.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    if (data[0] & 1) qm::SceneLoader(engine).instantiate(file, nullptr, {{"title", "t"}, {"count", 2}}, "Clone");
    else qm::SceneLoader(engine).loadScene(file);
  } catch (const qm::SceneError&) {}
  std::vector<qm::SceneObject*> loaded;
  for (auto& child : engine.root().children()) loaded.push_back(child.get());
  for (qm::SceneObject* o : loaded) engine.destroyImmediate(*o);
  return 0;
}
