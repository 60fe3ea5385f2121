// File operations the components use: whole-file reads and writes, atomic replacement,
// existence, deletion and creation (birth) time. Thread-safe (no shared state).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class FileSystem {
public:
  static bool exists(const std::filesystem::path& path);
  static bool remove(const std::filesystem::path& path);
  static std::optional<std::string> readText(const std::filesystem::path& path);
  static std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& path);
  // Create or truncate, then write everything; throws std::runtime_error on failure.
  static void writeText(const std::filesystem::path& path, const std::string& text);
  static void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
  // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`.
  static void writeAtomically(const std::filesystem::path& path, const std::string& bytes);
  // Birth time where the file system records one (statx), else the last status change.
  static std::optional<std::chrono::system_clock::time_point> creationTime(const std::filesystem::path& path);
  static void ensureDirectory(const std::filesystem::path& path);
};

} // namespace qm
