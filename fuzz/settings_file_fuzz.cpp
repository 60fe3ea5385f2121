// fuzz-links: qm_platform
// fuzz-options: -max_len=16384
// libFuzzer target for the stored settings file: whatever the file holds, loading it gives a
// usable store (unreadable content is set aside), and a value written and saved reads back.
#include "platform/core/log.h"
#include "platform/core/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    qm::Log::setStderrLevel(qm::LogLevel::Error, false);
    auto d = std::filesystem::temp_directory_path() / ("qm-settings-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const auto file = dir / "settings.json";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qm::Settings settings(file);
  settings.load();
  (void)settings.getString("Language", "ES");
  (void)settings.getInt("MaxVideoBytes", 1);
  (void)settings.getFloat("Volume", 1.0f);
  settings.setString("Language", "EN");
  qm::Settings again(file);
  again.load();
  if (again.getString("Language") != "EN") std::abort();
  return 0;
}
