/*
 * Reads a manifest from JSON into a map from file name to size and hash, and tests files on disk
 * against its entries. Parsing is all or nothing: the first bad entry ends it with an error giving
 * its place in the list, so no caller holds half a manifest. Testing a file compares sizes first
 * and computes the digest, through OpenSSL, only when they agree.
 */
#include "media/content_manifest.h"

#include "platform/core/json_reader.h"
#include "platform/core/openssl_library.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// Upper-case digits are refused because check() compares this text directly with the lower-case
// text from sha256OfFile(). The length is two digits for each of SHA-256's 32 bytes.
bool isHexHash(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

} // namespace

qm::Result<ContentManifest> ContentManifest::parse(const std::string& text) {
  // Two levels of nesting are all a manifest has; a deeper document is refused while it is read.
  nlohmann::json doc;
  try {
    doc = qm::JsonReader::parse(text, false, 8);
  } catch (const qm::JsonReadError& e) {
    return qm::fail(std::string("manifest is not valid JSON: ") + e.what());
  }
  // The tests run in this order so that the key is looked up only in an object that has it.
  if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_array())
    return qm::fail("manifest has no \"files\" list");
  ContentManifest manifest;
  size_t index = 0;
  for (const auto& item : doc["files"]) {
    // Entries are counted from 0 in the messages.
    const std::string where = "manifest entry " + std::to_string(index++);
    if (!item.is_object()) return qm::fail(where + " is not an object");
    auto name = item.find("name");
    auto size = item.find("size");
    auto hash = item.find("sha256");
    if (name == item.end() || !name->is_string() || name->get<std::string>().empty())
      return qm::fail(where + ": \"name\" is not a text");
    // Only a non-negative integer passes: -1, 12.0 and a quoted "12" are all refused, so the
    // conversion to uint64_t below cannot wrap.
    if (size == item.end() || !size->is_number_unsigned())
      return qm::fail(where + " (" + name->get<std::string>() + "): \"size\" is not a whole number");
    if (hash == item.end() || !hash->is_string() || !isHexHash(hash->get<std::string>()))
      return qm::fail(where + " (" + name->get<std::string>() + "): \"sha256\" is not 64 hex digits");
    Entry entry{size->get<uint64_t>(), hash->get<std::string>()};
    auto [known, fresh] = manifest.entries_.try_emplace(name->get<std::string>(), entry);
    // The same file listed twice alike is one entry; two different ones leave no way to tell
    // which is the server's, so the whole manifest is refused.
    if (!fresh && (known->second.size != entry.size || known->second.sha256 != entry.sha256))
      return qm::fail(where + " (" + known->first + "): the file is listed twice with different sizes or hashes");
  }
  return manifest;
}

const ContentManifest::Entry* ContentManifest::find(const std::string& name) const {
  auto it = entries_.find(name);
  // The pointer leads into this manifest's map, so it must not be kept longer than the manifest.
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> ContentManifest::sha256OfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const auto library = qm::OpenSslLibrary::get();
  if (!library) return std::nullopt;
  const qm::OpenSslLibrary& ssl = **library;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(ssl.EVP_MD_CTX_new(), ssl.EVP_MD_CTX_free);
  if (!ctx || ssl.EVP_DigestInit_ex(ctx.get(), ssl.EVP_sha256(), nullptr) != 1) return std::nullopt;
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read normally comes up short and sets the stream's fail state although it delivered
    // bytes, so gcount() decides what is hashed.
    if (in.gcount() > 0) ssl.EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end sets eof and fail but not bad; bad means a read error, and the digest of a
  // partial file must not be returned.
  if (in.bad()) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (ssl.EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first, so the byte 0x3f becomes "3f".
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

qm::Result<void> ContentManifest::check(const std::filesystem::path& file, const Entry& entry) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(file, ec);
  if (ec) return qm::fail("cannot read " + file.string());
  if (size != entry.size)
    return qm::fail("size " + std::to_string(size) + " is not the manifest's " + std::to_string(entry.size));
  auto hash = sha256OfFile(file);
  if (!hash) return qm::fail("cannot read " + file.string());
  if (*hash != entry.sha256) return qm::fail("SHA-256 " + *hash + " is not the manifest's " + entry.sha256);
  return qm::success();
}
