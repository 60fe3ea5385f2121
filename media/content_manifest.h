// The content pack's manifest, served beside the files as "manifest.json": for each file its
// name, size in bytes and SHA-256 (lower-case hex), as
//   {"files": [{"name": "VideoEarth.mp4", "size": 123, "sha256": "..."}, ...]}
// When a manifest is known, a file counts as stored only when its size and hash match.
// Immutable once parsed; any thread may read it.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class ContentManifest {
public:
  struct Entry {
    uint64_t size = 0;
    std::string sha256;
  };

  static constexpr const char* kFileName = "manifest.json";
  // Largest manifest read; a few dozen entries take a few kilobytes.
  static constexpr int64_t kMaxBytes = 1024 * 1024;

  // The manifest, or an error naming what is wrong: bad JSON, a missing or badly typed field,
  // a hash that is not 64 hex digits, a name listed twice with different sizes or hashes.
  static qm::Result<ContentManifest> parse(const std::string& text);

  const Entry* find(const std::string& name) const;
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // Ok when the file's size and hash are the entry's, else why not.
  static qm::Result<void> check(const std::filesystem::path& file, const Entry& entry);
  // Lower-case hex SHA-256 of a file; nothing when it cannot be read.
  static std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

private:
  std::map<std::string, Entry> entries_;
};
