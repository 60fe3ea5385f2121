// Stored settings: string keys with text, integer or decimal values, kept in one JSON file in
// the config directory. Every change is written at once and atomically (temporary file, flush,
// rename), so a crash leaves either the old file or the new one. Run-time overrides (from the
// command line) are read before stored values, site values (an administrator's files for every
// user) after them; neither is ever written. Thread-safe.
#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Settings {
public:
  // An empty path keeps the settings in memory only.
  explicit Settings(std::filesystem::path file = {});

  const std::filesystem::path& file() const { return file_; }
  // Reads the file; a missing file is an empty store, an unreadable one is logged and set aside.
  void load();
  // Reads the site files, most important first; missing ones are skipped, unreadable ones logged.
  void loadSite(const std::vector<std::filesystem::path>& files);

  bool hasKey(const std::string& key) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  void setString(const std::string& key, const std::string& value);
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void deleteKey(const std::string& key);
  void deleteAll();

  void setOverride(const std::string& key, const std::string& value);

private:
  void removeStaleTemporaries() const;
  std::optional<nlohmann::json> lookup(const std::string& key) const;
  void store(const std::string& key, nlohmann::json value);
  void saveLocked() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
  nlohmann::json site_ = nlohmann::json::object();
};

} // namespace qm
