// The directories the application uses: private storage (downloads, the quiz working copy),
// stored settings, the temporary cache, the package content (read-only files shipped with the
// application) and the assets (scenes and resources). Defaults follow the XDG base directories;
// the host's flags override them. Set once before the scene loads, then read-only.
#pragma once

#include <filesystem>

namespace qm {

struct Paths {
  std::filesystem::path dataDir;     // private storage ("persistent data path")
  std::filesystem::path configDir;   // stored settings
  std::filesystem::path cacheDir;    // temporary cache
  std::filesystem::path packageDir;  // package content ("streaming assets")
  std::filesystem::path assetsDir;   // scenes and resources

  static Paths defaults();
  std::filesystem::path resourcesDir() const { return assetsDir / "resources"; }
  // Creates the writable directories.
  void ensureWritable() const;
};

} // namespace qm
