// A shared module (a .so) opened at run time: the native plugins, the window with its
// libraries, libcurl, OpenSSL and libmosquitto load this way, so a run pays only for what it
// uses. A module stays loaded for the life of the process (its code may still be running on a
// worker when anything could close it).
// Its undefined symbols resolve against the executable, which exports the engine layer.
// Any thread; the dynamic loader serialises opening.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qm {

class SharedModuleError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class SharedModule {
public:
  // Opens the module with every symbol bound now, so a missing one fails here and not mid-run.
  // Throws SharedModuleError naming the file and the loader's reason.
  static SharedModule open(const std::filesystem::path& file);
  // Whether the file is loaded in this process already (no loading happens).
  static bool loaded(const std::filesystem::path& file);

  // The named symbol; throws SharedModuleError when the module has none.
  void* symbol(const char* name) const;
  template <typename Fn> Fn* function(const char* name) const { return reinterpret_cast<Fn*>(symbol(name)); }
  const std::filesystem::path& file() const { return file_; }

private:
  SharedModule(std::filesystem::path file, void* handle) : file_(std::move(file)), handle_(handle) {}
  std::filesystem::path file_;
  void* handle_ = nullptr;
};

} // namespace qm
