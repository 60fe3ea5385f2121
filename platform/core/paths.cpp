#include "platform/core/paths.h"

#include "platform/core/file_system.h"

#include <cstdlib>

namespace qm {

namespace {

std::filesystem::path xdg(const char* variable, const char* fallbackBelowHome) {
  if (const char* v = std::getenv(variable); v && *v) return std::filesystem::path(v) / "quillmere360";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return base / fallbackBelowHome / "quillmere360";
}

} // namespace

Paths Paths::defaults() {
  Paths p;
  p.dataDir = xdg("XDG_DATA_HOME", ".local/share");
  p.configDir = xdg("XDG_CONFIG_HOME", ".config");
  p.cacheDir = xdg("XDG_CACHE_HOME", ".cache");
  p.packageDir = QM_DEFAULT_PACKAGE_DIR;
  p.assetsDir = QM_DEFAULT_ASSETS_DIR;
  return p;
}

void Paths::ensureWritable() const {
  for (auto* d : {&dataDir, &configDir, &cacheDir})
    if (!d->empty()) FileSystem::ensureDirectory(*d);
}

} // namespace qm
