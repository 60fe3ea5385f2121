// ContentManifest::parse: what a manifest may hold, and a name listed twice — alike it is one
// entry, with another size or hash the manifest is refused (the files are then fetched without
// its check, as when there is none).
#include "media/content_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string entry(const std::string& name, uint64_t size, char hashDigit) {
  return "{\"name\": \"" + name + "\", \"size\": " + std::to_string(size) + ", \"sha256\": \"" +
         std::string(64, hashDigit) + "\"}";
}

std::string manifest(const std::string& entries) { return "{\"files\": [" + entries + "]}"; }

TEST(ContentManifestParse, ANameListedTwiceMustBeListedAlike) {
  const std::string earth = entry("VideoEarth.mp4", 100, 'a');
  const std::string water = entry("VideoWater.mp4", 200, 'b');
  const struct {
    const char* what;
    std::string text;
    size_t entries; // when accepted
    std::string error;
  } cases[] = {
      {"two names", manifest(earth + "," + water), 2, ""},
      {"one name twice alike", manifest(earth + "," + water + "," + earth), 2, ""},
      {"another size", manifest(earth + "," + water + "," + entry("VideoEarth.mp4", 101, 'a')), 0,
       "manifest entry 2 (VideoEarth.mp4): the file is listed twice with different sizes or hashes"},
      {"another hash", manifest(earth + "," + entry("VideoEarth.mp4", 100, 'c')), 0,
       "manifest entry 1 (VideoEarth.mp4): the file is listed twice with different sizes or hashes"},
      {"a bad hash", manifest(entry("VideoEarth.mp4", 100, 'A')), 0, "\"sha256\" is not 64 hex digits"},
      {"no list", "{\"files\": {}}", 0, "manifest has no \"files\" list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = ContentManifest::parse(c.text);
    ASSERT_EQ(static_cast<bool>(parsed), c.error.empty()) << (parsed ? "" : parsed.error());
    if (parsed) {
      EXPECT_EQ(parsed->size(), c.entries);
      ASSERT_NE(parsed->find("VideoEarth.mp4"), nullptr);
      EXPECT_EQ(parsed->find("VideoEarth.mp4")->size, 100u);
    } else {
      EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
  }
}

} // namespace
