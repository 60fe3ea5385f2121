/*
 * Reads and writes bundles laid out as a header, a table of entries each followed by its name, and
 * then the entries' bytes. parse() checks the whole layout and returns a Failure at the first
 * problem, so the accessors can slice bytes_ by offset and size without checking again.
 * document(), texture() and model() build their object on the first request, keep it for later
 * ones, and throw when the entry is missing, of another kind or unreadable. pack() writes the same
 * layout under the same naming rules.
 */
#include "platform/scene/asset_bundle.h"

#include "platform/core/json_reader.h"
#include "platform/net/picture_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

namespace qm {

namespace {

// Eight characters and no terminating null, so sizeof is exactly the signature's length.
constexpr char kMagic[8] = {'Q', 'M', 'B', 'U', 'N', 'D', 'L', 'E'};

std::atomic<uint64_t> limit{AssetBundle::kDefaultMaxBytes};

// Starts at the last, most significant byte: 34 12 becomes 0x12, then 0x1234. Going byte by byte
// makes the result independent of the host's byte order and of alignment.
uint64_t readLe(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The reverse of readLe(). Bits above the given width are dropped, so callers keep values within
// it.
void writeLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Tested before a byte from a file is cast to Kind.
bool knownKind(uint8_t k) { return k >= 1 && k <= 5; }

} // namespace

uint64_t AssetBundle::maxBytes() { return limit.load(); }

void AssetBundle::setMaxBytes(uint64_t bytes) { limit = bytes; }

const char* AssetBundle::kindName(Kind kind) {
  switch (kind) {
  case Kind::Template: return "template";
  case Kind::Picture: return "picture";
  case Kind::Model: return "model";
  case Kind::Clip: return "clip";
  case Kind::Data: return "data";
  }
  return "unknown";
}

// Returns an empty string for a good name, otherwise a phrase that reads on after "entry 3 has".
std::string AssetBundle::nameProblem(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxNameBytes) return "a name longer than " + std::to_string(kMaxNameBytes) + " bytes";
  if (name.front() == '/') return "an absolute path";
  size_t start = 0;
  // The <= gives a trailing slash one more round: for "a/" start reaches 2, the part is empty and
  // the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return "a path with an empty, \".\" or \"..\" part";
    start = end + 1;
  }
  // Unsigned, so bytes of 0x80 and above, as in UTF-8 names, do not turn negative and count as
  // control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\') return "a control character or backslash in a name";
  return {};
}

AssetBundle::Parsed AssetBundle::parse(std::span<const uint8_t> bytes, std::string name) {
  using E = AssetBundleError;
  // Read once, so every check below uses the same limit even if setMaxBytes() runs meanwhile.
  const uint64_t max = maxBytes();
  auto fail = [&](E code, const std::string& why) { return Failure{code, name + ": " + why}; };
  if (bytes.size() > max)
    return fail(E::TooLarge, "the bundle has " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                                 std::to_string(max));
  // The length test comes first: the signature comparison and the fixed header reads below rely on
  // it.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail(E::NotABundle, "not an asset bundle (no QMBUNDLE signature)");
  const uint8_t* h = bytes.data();
  const auto version = static_cast<uint32_t>(readLe(h + 8, 4));
  const auto count = static_cast<uint32_t>(readLe(h + 12, 4));
  const auto main = static_cast<uint32_t>(readLe(h + 16, 4));
  const uint64_t tableBytes = readLe(h + 20, 4);
  const uint64_t fileBytes = readLe(h + 24, 8);
  if (version != kVersion)
    return fail(E::UnsupportedVersion, "bundle version " + std::to_string(version) + ", this engine reads version 1");
  if (fileBytes > max)
    return fail(E::TooLarge, "the header claims " + std::to_string(fileBytes) + " bytes, more than the limit of " +
                                 std::to_string(max));
  if (fileBytes != bytes.size())
    return fail(E::WrongLength, "the header says " + std::to_string(fileBytes) + " bytes, the file has " +
                                    std::to_string(bytes.size()));
  if (count > kMaxEntries)
    return fail(E::BadTable, std::to_string(count) + " entries, more than " + std::to_string(kMaxEntries));
  // The subtraction cannot wrap: fileBytes equals the real size by now, and that is at least
  // kHeaderBytes.
  if (tableBytes > fileBytes - kHeaderBytes)
    return fail(E::BadTable, "the table of contents runs past the end of the file");
  if (tableBytes < static_cast<uint64_t>(count) * kEntryBytes)
    return fail(E::BadTable, "the table of contents is too short for its entries");

  auto bundle = std::make_shared<AssetBundle>();
  const uint64_t dataStart = kHeaderBytes + tableBytes;
  // Cursor through the table. It never passes dataStart, which keeps the dataStart - at
  // subtractions below from wrapping.
  uint64_t at = kHeaderBytes;
  std::set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string which = "entry " + std::to_string(i);
    if (dataStart - at < kEntryBytes) return fail(E::BadTable, which + " runs past the table of contents");
    const uint8_t* e = h + at;
    const uint8_t kind = e[0];
    // The entry's fields are kind (byte 0), zero (1), name length (2-3), zeros (4-7), offset
    // (8-15) and size (16-23); the name follows them.
    const auto nameBytes = static_cast<size_t>(readLe(e + 2, 2));
    if (!knownKind(kind)) return fail(E::BadTable, which + " has an unknown kind " + std::to_string(kind));
    if (e[1] != 0 || readLe(e + 4, 4) != 0) return fail(E::BadTable, which + " has non-zero padding");
    const uint64_t offset = readLe(e + 8, 8);
    const uint64_t size = readLe(e + 16, 8);
    at += kEntryBytes;
    if (nameBytes > dataStart - at) return fail(E::BadTable, which + ": its name runs past the table of contents");
    std::string entryName(reinterpret_cast<const char*>(h + at), nameBytes);
    at += nameBytes;
    if (auto problem = nameProblem(entryName); !problem.empty()) return fail(E::BadTable, which + " has " + problem);
    if (!names.insert(entryName).second) return fail(E::BadTable, which + " repeats the name " + entryName);
    // Offsets count from the start of the bundle. The size is compared with the room left because
    // a sum could wrap: in a 100-byte file, offset 90 plus size 2^64 - 50 would come to 40 and
    // pass.
    if (offset < dataStart || offset > fileBytes || size > fileBytes - offset)
      return fail(E::BadEntry, "entry " + entryName + " (" + std::to_string(offset) + ", " + std::to_string(size) +
                                   " bytes) lies outside the data of the bundle");
    bundle->entries_.push_back({static_cast<Kind>(kind), std::move(entryName), offset, size});
  }
  if (at != dataStart) return fail(E::BadTable, "the table of contents has bytes after its last entry");
  // Pointers are taken only now that entries_ has stopped growing; a reallocation would leave them
  // dangling.
  std::vector<const Entry*> order;
  for (const auto& e : bundle->entries_) order.push_back(&e);
  std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
  // In offset order, comparing neighbours is enough. Entries may touch: one at 100 of 20 bytes
  // allows the next at 120. Gaps are accepted too.
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i - 1]->offset + order[i - 1]->size > order[i]->offset)
      return fail(E::BadEntry, "entries " + order[i - 1]->name + " and " + order[i]->name + " overlap");
  // A zero-based index. mainEntry() depends on this check when it indexes entries_.
  if (main != kNoMainEntry && main >= count)
    return fail(E::BadMainEntry, "the main entry " + std::to_string(main) + " does not exist");
  bundle->main_ = main;
  bundle->name_ = std::move(name);
  // The bundle keeps its own copy, so the caller's bytes may go once parse() returns.
  bundle->bytes_.assign(bytes.begin(), bytes.end());
  return std::shared_ptr<const AssetBundle>(std::move(bundle));
}

// Bad input is the caller's mistake here, so it throws invalid_argument instead of returning a
// Failure. All entries are checked before anything is written.
std::vector<uint8_t> AssetBundle::pack(const std::vector<Input>& entries, uint32_t main) {
  if (entries.size() > kMaxEntries)
    throw std::invalid_argument("more than " + std::to_string(kMaxEntries) + " entries");
  if (main != kNoMainEntry && main >= entries.size()) throw std::invalid_argument("the main entry does not exist");
  std::set<std::string> names;
  uint64_t tableBytes = 0;
  for (const auto& e : entries) {
    if (auto problem = nameProblem(e.name); !problem.empty()) throw std::invalid_argument(e.name + ": " + problem);
    if (!knownKind(static_cast<uint8_t>(e.kind))) throw std::invalid_argument(e.name + ": unknown kind");
    if (!names.insert(e.name).second) throw std::invalid_argument(e.name + ": repeated name");
    tableBytes += kEntryBytes + e.name.size();
  }
  uint64_t total = kHeaderBytes + tableBytes;
  for (const auto& e : entries) total += e.bytes.size();
  // The order and widths of these writes must match the header offsets parse() reads.
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.reserve(total);
  writeLe(out, kVersion, 4);
  writeLe(out, entries.size(), 4);
  writeLe(out, main, 4);
  writeLe(out, tableBytes, 4);
  writeLe(out, total, 8);
  // Bodies follow the table in entry order: with the table ending at 100 and bodies of 10 and 5
  // bytes, the offsets are 100 and 110 and the total is 115.
  uint64_t offset = kHeaderBytes + tableBytes;
  for (const auto& e : entries) {
    out.push_back(static_cast<uint8_t>(e.kind));
    out.push_back(0);
    writeLe(out, e.name.size(), 2);
    writeLe(out, 0, 4);
    writeLe(out, offset, 8);
    writeLe(out, e.bytes.size(), 8);
    out.insert(out.end(), e.name.begin(), e.name.end());
    offset += e.bytes.size();
  }
  // Must run in the same order as the loop above, which fixed the offsets.
  for (const auto& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  return out;
}

const AssetBundle::Entry* AssetBundle::mainEntry() const { return main_ == kNoMainEntry ? nullptr : &entries_[main_]; }

// A linear search; names are unique within a bundle, so the first match is the only one. The
// pointer lives as long as the bundle.
const AssetBundle::Entry* AssetBundle::find(const std::string& name) const {
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

// A view into bytes_, not a copy: it must not outlive the bundle, and the entry must be one of
// this bundle's.
std::span<const uint8_t> AssetBundle::data(const Entry& entry) const {
  return {bytes_.data() + entry.offset, entry.size};
}

std::string AssetBundle::text(const Entry& entry) const {
  auto d = data(entry);
  return std::string(d.begin(), d.end());
}

namespace {

// The common check behind the typed accessors, so a missing entry and a wrong kind are reported in
// the same words.
const AssetBundle::Entry& need(const AssetBundle& b, const std::string& name, AssetBundle::Kind kind) {
  const AssetBundle::Entry* e = b.find(name);
  if (!e) throw std::runtime_error("the bundle has no entry " + name);
  if (e->kind != kind)
    throw std::runtime_error("entry " + name + " is a " + AssetBundle::kindName(e->kind) + ", not a " +
                             AssetBundle::kindName(kind));
  return *e;
}

} // namespace

const nlohmann::json& AssetBundle::document(const std::string& entryName, Kind kind) const {
  if (auto it = documents_.find(entryName); it != documents_.end()) return it->second;
  const Entry& e = need(*this, entryName, kind);
  nlohmann::json doc;
  try {
    doc = qm::JsonReader::parse(text(e), /*allowComments=*/true);
  } catch (const qm::JsonReadError& error) {
    throw std::runtime_error("entry " + entryName + " is not valid JSON: " + error.what());
  }
  // Stored only after a successful parse, so a broken document is parsed again, and throws again,
  // on the next request.
  return documents_.emplace(entryName, std::move(doc)).first->second;
}

// Callers asking for the same entry share one texture, so a change made through one shows for the
// others.
std::shared_ptr<Texture> AssetBundle::texture(const std::string& entryName) const {
  if (auto it = textures_.find(entryName); it != textures_.end()) return it->second;
  const Entry& e = need(*this, entryName, Kind::Picture);
  auto d = data(e);
  auto t = PictureDecoder::decode(d.data(), d.size());
  // The decoder answers an undecodable body with the placeholder, recognisable by its pixels.
  if (t->name.empty() && t->width() == 8 && t->height() == 8 && t->pixels() == PictureDecoder::placeholder()->pixels())
    throw std::runtime_error("entry " + entryName + " is not a picture this engine decodes");
  // Named only after the placeholder test, which looks for an empty name. "sky/dawn.png" becomes
  // "dawn".
  t->name = std::filesystem::path(entryName).stem().string();
  textures_[entryName] = t;
  return t;
}

std::shared_ptr<const Model> AssetBundle::model(const std::string& entryName) const {
  if (auto it = models_.find(entryName); it != models_.end()) return it->second;
  const Entry& e = need(*this, entryName, Kind::Model);
  auto d = data(e);
  std::vector<uint8_t> bytes(d.begin(), d.end());
  // A model's buffers and pictures are the bundle's entries beside it.
  auto files = [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
    const Entry* f = find(path);
    // A template is answered like a missing file; entries of the other kinds can serve as buffers
    // or pictures.
    if (!f || f->kind == Kind::Template) return std::nullopt;
    auto fd = data(*f);
    return std::vector<uint8_t>(fd.begin(), fd.end());
  };
  try {
    auto m = Model::load(bytes, entryName, files, Model::Limits{});
    // Reached only when loading succeeded, so a failed model is not kept.
    models_[entryName] = m;
    return m;
  } catch (const ModelError& err) {
    throw std::runtime_error(std::string("model ") + err.what());
  }
}

} // namespace qm
