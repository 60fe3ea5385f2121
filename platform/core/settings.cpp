/*
 * Answers settings from three JSON objects, overrides_, values_ and site_, of which only values_
 * is saved. The typed getters go through lookup, which takes the first layer holding the key, and
 * then check the type of what they got. The setters go through store, which changes values_ and
 * writes the whole object out before returning. One mutex guards the three layers; saveLocked
 * takes no lock itself and relies on its caller holding it.
 */
#include "platform/core/settings.h"

#include "platform/core/file_system.h"
#include "platform/core/json_reader.h"
#include "platform/core/log.h"

#include <fstream>
#include <sstream>

namespace qm {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {}

void Settings::load() {
  std::lock_guard lock(mutex_);
  values_ = nlohmann::json::object();
  if (file_.empty()) return;
  // Done before the existence test, so leftovers go even when the settings file itself was never
  // created.
  removeStaleTemporaries();
  if (!std::filesystem::exists(file_)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json parsed;
  try {
    parsed = JsonReader::parse(ss.str());
  } catch (const JsonReadError& e) {
    Log::warning("Stored settings " + file_.string() + ": " + e.what());
    // Sends a parse error down the same path as a file whose top level is not an object.
    parsed = nlohmann::json::value_t::discarded;
  }
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::warning("Stored settings in " + file_.string() + " are unreadable; starting with defaults");
    std::error_code ec;
    // Moved aside so that the next save does not overwrite the old content. A failed rename is
    // ignored, and the store starts empty either way.
    std::filesystem::rename(file_, file_.string() + ".unreadable", ec);
    return;
  }
  values_ = std::move(parsed);
}

void Settings::removeStaleTemporaries() const {
  // A write killed before its rename leaves "settings.json.tmp<pid>-<n>" behind; at load no
  // write of ours is running, so every such file is a leftover.
  const std::string prefix = file_.filename().string() + ".tmp";
  std::error_code ec;
  const auto folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
  // With an error code passed, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    std::error_code removeError;
    if (std::filesystem::remove(entry.path(), removeError))
      Log::info("Removed " + entry.path().string() + " left by an interrupted write");
  }
}

void Settings::loadSite(const std::vector<std::filesystem::path>& files) {
  nlohmann::json merged = nlohmann::json::object();
  // The least important first, so that a more important file's keys replace its keys.
  for (auto f = files.rbegin(); f != files.rend(); ++f) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*f, ec)) continue;
    std::ifstream in(*f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json parsed;
    std::string why;
    try {
      parsed = JsonReader::parse(ss.str());
    } catch (const JsonReadError& e) {
      why = std::string(" (") + e.what() + ")";
    }
    if (!in || !why.empty() || !parsed.is_object()) {
      Log::warning("Site settings in " + f->string() + " are unreadable" + why + "; ignoring them");
      continue;
    }
    // Replaces whole top-level values. If the first file has x=1 and the second x=2 and y=3, the
    // second is merged first and the result is x=1, y=3.
    merged.update(parsed);
  }
  // Files are read and parsed without the lock, so readers wait only for the swap, which replaces
  // all earlier site values.
  std::lock_guard lock(mutex_);
  site_ = std::move(merged);
}

// Returns a copy, since a reference into a layer could change once the lock is released. The first
// layer with the key decides even if its type is wrong: the getter then gives its fallback and
// does not try the next layer.
std::optional<nlohmann::json> Settings::lookup(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = overrides_.find(key); it != overrides_.end()) return *it;
  if (auto it = values_.find(key); it != values_.end()) return *it;
  if (auto it = site_.find(key); it != site_.end()) return *it;
  return std::nullopt;
}

bool Settings::hasKey(const std::string& key) const { return lookup(key).has_value(); }

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
  auto v = lookup(key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

int Settings::getInt(const std::string& key, int fallback) const {
  auto v = lookup(key);
  if (v && v->is_number_integer()) return v->get<int>();
  // Overrides are stored as text, so numeric text is accepted, but only if all of it is used: "12"
  // gives 12, while "12px" stops after 2 of 4 characters and gives the fallback. Text that is no
  // number or is out of range makes stoi throw and ends there too.
  if (v && v->is_string()) {
    try {
      size_t used = 0;
      int n = std::stoi(v->get<std::string>(), &used);
      if (used == v->get<std::string>().size()) return n;
    } catch (...) {}
  }
  return fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
  auto v = lookup(key);
  return v && v->is_number() ? v->get<float>() : fallback;
}

void Settings::setString(const std::string& key, const std::string& value) { store(key, value); }
void Settings::setInt(const std::string& key, int value) { store(key, value); }
void Settings::setFloat(const std::string& key, float value) { store(key, value); }

void Settings::deleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Only the stored value goes; an override or site value for the key is still found afterwards.
  values_.erase(key);
  saveLocked();
}

void Settings::deleteAll() {
  std::lock_guard lock(mutex_);
  values_ = nlohmann::json::object();
  saveLocked();
}

void Settings::setOverride(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  overrides_[key] = value;
}

void Settings::store(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  // Setting an equal value again costs no disk write.
  if (auto it = values_.find(key); it != values_.end() && *it == value) return;
  values_[key] = std::move(value);
  saveLocked();
}

void Settings::saveLocked() const {
  if (file_.empty()) return;
  // If the write fails, the new value stays in memory and the next change tries to write
  // everything again.
  if (auto written = FileSystem::writeAtomically(file_, values_.dump(2) + "\n"); !written)
    Log::error("Cannot store settings: " + written.error());
}

} // namespace qm
