/*
 * Works out the application's directories from the environment and the executable's location.
 * defaults() finds the running executable and passes it to defaultsFor(), which fills a Paths
 * without creating anything. ensureWritable() is the separate step that makes the data,
 * configuration and cache directories.
 */
#include "platform/core/paths.h"

#include "platform/core/file_system.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace qm {

namespace {

constexpr const char* kUserFolder = "quillmere360";

// With XDG_CACHE_HOME=/var/c the cache is /var/c/quillmere360; unset, empty or relative, it is
// $HOME/.cache/quillmere360. Without HOME the system's temporary directory takes its place.
std::filesystem::path xdg(const char* variable, const char* fallbackBelowHome) {
  // The base directory specification ignores relative values.
  if (const char* v = std::getenv(variable); v && *v == '/') return std::filesystem::path(v) / kUserFolder;
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return base / fallbackBelowHome / kUserFolder;
}

std::vector<std::filesystem::path> siteSettingsFiles() {
  const char* v = std::getenv("XDG_CONFIG_DIRS");
  std::string_view dirs = v && *v ? v : "/etc/xdg";
  std::vector<std::filesystem::path> files;
  // Takes one entry per pass and skips empty and relative ones: "/a::b:/c" yields files below /a
  // and /c, in that order.
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') files.push_back(std::filesystem::path(dir) / kUserFolder / "settings.json");
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  return files;
}

} // namespace

Paths Paths::defaults() {
  std::error_code ec;
  // If the link cannot be read the path is empty, so the build's default directories are used and
  // modulesDir stays empty.
  return defaultsFor(std::filesystem::read_symlink("/proc/self/exe", ec));
}

Paths Paths::defaultsFor(const std::filesystem::path& executable) {
  Paths p;
  p.dataDir = xdg("XDG_DATA_HOME", ".local/share");
  p.configDir = xdg("XDG_CONFIG_HOME", ".config");
  p.cacheDir = xdg("XDG_CACHE_HOME", ".cache");
  p.siteSettings = siteSettingsFiles();

  // Drops the file name and its directory: /opt/q/bin/quillmere gives /opt/q.
  const std::filesystem::path prefix = executable.parent_path().parent_path();
  const std::filesystem::path share = prefix / "share/quillmere";
  std::error_code ec;
  if (!executable.empty() && executable.parent_path().filename() == "bin" && std::filesystem::is_directory(share, ec)) {
    p.assetsDir = share / "assets";
    p.packageDir = share / "package";
  } else {
    p.assetsDir = QM_DEFAULT_ASSETS_DIR;
    p.packageDir = QM_DEFAULT_PACKAGE_DIR;
  }
  // The build puts its modules where an installation has them: one level above every program.
  if (!executable.empty()) p.modulesDir = prefix / "lib/quillmere";
  return p;
}

void Paths::ensureWritable() const {
  // Stops at the first failure by throwing; directories made before it remain. An empty path is
  // skipped.
  for (auto* d : {&dataDir, &configDir, &cacheDir})
    if (!d->empty())
      if (auto made = FileSystem::ensureDirectory(*d); !made) throw std::runtime_error(made.error());
}

} // namespace qm
