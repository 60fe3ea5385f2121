// The command line of `quillmere`: the run mode, the scene and script, the directories and
// the settings a run may override. parse() throws UsageError for a bad command line. help() is
// the whole manual the man page is made from (help2man), so it documents `quillmere push`, the
// script language, the settings (from SettingsManual), the files and the exit codes as well as
// the options.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  bool showHelp = false;    // --help: print help() and exit
  bool showVersion = false; // --version: print the version and exit
  bool headless = false;
  bool verbose = false;
  std::string scene;  // empty: the default scene
  std::string script; // file, "-" for standard input, empty for none
  std::string dataDir, configDir, cacheDir, packageDir, assetsDir;
  std::string contentUrl;
  std::string caFile;
  bool caNative = false; // with --ca-file, trust the system's store as well
  std::string language;  // device language, e.g. "es"
  bool offline = false;
  float frameTime = 1.0f / 60.0f;
  std::optional<unsigned long long> seed;
  int maxFrames = 0;                                         // headless without a script: frames to run (0: until quit)
  std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE

  static HostOptions parse(const std::vector<std::string>& args);
  static const char* usage();
  static std::string help();
};
