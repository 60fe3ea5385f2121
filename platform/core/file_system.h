// File operations the components use: whole-file reads and writes, atomic replacement,
// existence, deletion and creation (birth) time. Thread-safe (no shared state). What can fail
// returns a Result whose error names the file and the system's reason; nothing here throws.
#pragma once

#include "platform/core/result.h"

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
  // The whole file; an error when it cannot be opened or a read fails part-way.
  static Result<std::string> readText(const std::filesystem::path& path);
  static Result<std::vector<uint8_t>> readBytes(const std::filesystem::path& path);
  // Create or truncate, then write everything.
  static Result<void> writeText(const std::filesystem::path& path, const std::string& text);
  static Result<void> writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
  // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`; on an
  // error the temporary file is gone and `path` is as it was.
  static Result<void> writeAtomically(const std::filesystem::path& path, const std::string& bytes);
  // Birth time where the file system records one (statx), else the last status change.
  static std::optional<std::chrono::system_clock::time_point> creationTime(const std::filesystem::path& path);
  // The folder and its parents; fine when it exists already.
  static Result<void> ensureDirectory(const std::filesystem::path& path);
};

} // namespace qm
