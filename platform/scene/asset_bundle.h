// The engine's asset bundle: one file (extension kExtension) holding a scene-object template and
// the resources it refers to — pictures, models with their buffers, animation clips — which a
// scene can place at run time. All numbers are little-endian:
//
//   header, 32 bytes:  "QMBUNDLE", u32 version (1), u32 entry count, u32 main entry (an index,
//                      or 0xFFFFFFFF for none), u32 table bytes, u64 file bytes
//   table of contents: per entry u8 kind, u8 0, u16 name bytes, u32 0, u64 offset, u64 size,
//                      then the name: a relative path with "/" ("textures/sky.jpg")
//   data:              every entry's bytes at its offset, after the table, before the end of
//                      the file, no two entries overlapping
//
// parse() checks every field before it hands out a bundle: a file of more bytes than maxBytes()
// (a setting) — or whose header claims more — is refused before anything else is read, as is any
// offset or size that leaves the data, a name that is not a plain relative path or is repeated,
// an unknown kind or version. A refusal carries a code (AssetBundleError) and a message.
// A parsed bundle is immutable apart from the resources it decodes on first use (main thread);
// parse() and pack() are pure and may run on any thread.
#pragma once

#include "platform/core/result.h"
#include "platform/render/model.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

enum class AssetBundleError : int32_t {
  NotABundle = 1,         // too short, or no signature
  UnsupportedVersion = 2, // a version this engine does not read
  TooLarge = 3,           // the file, or what its header claims, is over the limit
  WrongLength = 4,        // the file is shorter or longer than its header says (cut off?)
  BadTable = 5,           // the table of contents is malformed (count, kind, name, padding)
  BadEntry = 6,           // an entry's offset or size leaves the data, or overlaps another
  BadMainEntry = 7,       // the main entry's index names no entry
};

class AssetBundle {
public:
  enum class Kind : uint8_t { Template = 1, Picture = 2, Model = 3, Clip = 4, Data = 5 };
  struct Entry {
    Kind kind;
    std::string name;
    uint64_t offset;
    uint64_t size;
  };
  struct Failure {
    AssetBundleError code;
    std::string message;
  };
  // One resource to pack.
  struct Input {
    Kind kind;
    std::string name;
    std::vector<uint8_t> bytes;
  };

  static constexpr const char* kExtension = ".qmbundle";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kNoMainEntry = 0xFFFFFFFFu;
  static constexpr size_t kHeaderBytes = 32;
  static constexpr size_t kEntryBytes = 24;
  static constexpr size_t kMaxNameBytes = 255;
  static constexpr uint32_t kMaxEntries = 4096;
  // By default 64 MiB; the stored setting "MaxAssetBundleBytes" changes it at start.
  static constexpr uint64_t kDefaultMaxBytes = 64ull << 20;
  static uint64_t maxBytes();
  static void setMaxBytes(uint64_t bytes);

  using Parsed = Result<std::shared_ptr<const AssetBundle>, Failure>;

  // `name` labels the bundle in messages (a URL or file name). The bytes are copied.
  static Parsed parse(std::span<const uint8_t> bytes, std::string name);
  // The file for these entries; `main` is an index into them or kNoMainEntry. Throws
  // std::invalid_argument for a name parse() would refuse, a repeated name or a bad index.
  static std::vector<uint8_t> pack(const std::vector<Input>& entries, uint32_t main);
  // Why `name` is not an entry name parse() accepts; empty when it is one.
  static std::string nameProblem(const std::string& name);
  static const char* kindName(Kind kind);

  const std::string& name() const { return name_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // The main asset (the template a placement clones); null when the bundle names none.
  const Entry* mainEntry() const;
  const Entry* find(const std::string& name) const;
  std::span<const uint8_t> data(const Entry& entry) const;
  std::string text(const Entry& entry) const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Resources by entry name, decoded once and kept (main thread). Each throws
  // std::runtime_error naming the entry when it is missing, of another kind or broken.
  const nlohmann::json& document(const std::string& entryName, Kind kind) const;
  std::shared_ptr<Texture> texture(const std::string& entryName) const;
  std::shared_ptr<const Model> model(const std::string& entryName) const;

private:
  std::string name_;
  std::vector<uint8_t> bytes_;
  std::vector<Entry> entries_;
  uint32_t main_ = kNoMainEntry;
  mutable std::map<std::string, nlohmann::json> documents_;
  mutable std::map<std::string, std::shared_ptr<Texture>> textures_;
  mutable std::map<std::string, std::shared_ptr<const Model>> models_;
};

} // namespace qm
