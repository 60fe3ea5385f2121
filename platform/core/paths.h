// The directories the application uses: private storage (downloads, the quiz working copy),
// stored settings, the temporary cache, the package content (read-only files shipped with the
// application), the assets (scenes and resources) and the native plugin modules. Per-user
// directories follow the XDG base directories; the read-only ones are found beside the running
// executable, so an installed copy runs from wherever its prefix is; the host's flags override
// them all. Set once before the scene loads, then read-only.
#pragma once

#include <filesystem>
#include <vector>

namespace qm {

struct Paths {
  std::filesystem::path dataDir;    // private storage ("persistent data path")
  std::filesystem::path configDir;  // stored settings
  std::filesystem::path cacheDir;   // temporary cache
  std::filesystem::path packageDir; // package content ("streaming assets")
  std::filesystem::path assetsDir;  // scenes and resources
  std::filesystem::path modulesDir; // native plugin modules (shared libraries)
  // Settings an administrator provides for every user ($XDG_CONFIG_DIRS/quillmere360/
  // settings.json), most important first; read below the user's own, never written.
  std::vector<std::filesystem::path> siteSettings;

  // The defaults for the running executable (see defaultsFor).
  static Paths defaults();
  // An executable at PREFIX/bin/quillmere with PREFIX/share/quillmere beside it is an installed
  // copy: assets in PREFIX/share/quillmere/assets, package content in .../package, modules in
  // PREFIX/lib/quillmere. Anywhere else it runs from the build tree, on the source tree's assets
  // and the build's package content; the build's modules are in BUILD/lib/quillmere, one level
  // above its programs, so the modules' place is PREFIX/lib/quillmere in both.
  static Paths defaultsFor(const std::filesystem::path& executable);

  std::filesystem::path resourcesDir() const { return assetsDir / "resources"; }
  // Creates the writable directories.
  void ensureWritable() const;
};

} // namespace qm
