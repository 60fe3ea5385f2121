// The settings' manual against the program: every setting a reader in the sources asks for is in
// SettingsManual (so a new setting cannot go undocumented), every entry is still read, and
// `quillmere --help` shows them all with the readers' own defaults.
#include "host/settings_manual.h"
#include "platform/scene/asset_bundle.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The keys the program's sources read from the settings: a literal or a named constant as the
// key of a settings object's getString/getInt/getFloat, or a literal handed on with the settings
// object (a helper's `(settings, "Key", ...)`).
std::set<std::string> keysReadInSources() {
  std::map<std::string, std::set<std::string>> constants; // kName -> its texts
  std::vector<std::string> texts;
  for (const char* layer : {"app", "media", "push", "framework", "platform", "host", "plugins"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(QM_SOURCE_DIR) / layer)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) texts.push_back(qmtest::readFile(e.path()));
    }
  }
  const std::regex constant(R"re(\b(k[A-Z]\w*)\s*=\s*"(\w+)")re");
  const std::regex literal(R"re((?:\bsettings_?|\bs)\s*(?:\.|->)\s*get(?:String|Int|Float)\(\s*"(\w+)")re");
  const std::regex named(
      R"re((?:\bsettings_?|\bs)\s*(?:\.|->)\s*get(?:String|Int|Float)\(\s*(?:\w+::)*(k[A-Z]\w*)\b)re");
  const std::regex handedOn(R"re(\(\s*settings\s*,\s*"(\w+)")re");
  for (const auto& t : texts)
    for (std::sregex_iterator m(t.begin(), t.end(), constant), end; m != end; ++m) constants[(*m)[1]].insert((*m)[2]);
  std::set<std::string> keys;
  for (const auto& t : texts) {
    for (const auto* re : {&literal, &handedOn})
      for (std::sregex_iterator m(t.begin(), t.end(), *re), end; m != end; ++m) keys.insert((*m)[1]);
    for (std::sregex_iterator m(t.begin(), t.end(), named), end; m != end; ++m) {
      const auto found = constants.find((*m)[1]);
      EXPECT_NE(found, constants.end()) << "a setting named by " << (*m)[1] << " whose text is not found";
      if (found != constants.end()) keys.insert(found->second.begin(), found->second.end());
    }
  }
  return keys;
}

std::set<std::string> keysInManual() {
  std::set<std::string> keys;
  for (const auto& e : SettingsManual::entries()) {
    std::istringstream list(e.key);
    for (std::string key; std::getline(list >> std::ws, key, ',');) keys.insert(key);
  }
  return keys;
}

TEST(SettingsManual, NamesEverySettingTheProgramReadsAndNoOther) {
  const auto read = keysReadInSources();
  const auto documented = keysInManual();
  // The scan itself must see the kinds of reader there are: a literal, a constant, a helper.
  for (const char* known : {"ImageEffects", "ContentBaseUrl", "PushBrokerUrl", "DisplayXdpi"})
    ASSERT_TRUE(read.count(known)) << known << " not found by the scan";
  for (const auto& key : read) EXPECT_TRUE(documented.count(key)) << key << " is read but not in SettingsManual";
  for (const auto& key : documented) EXPECT_TRUE(read.count(key)) << key << " is in SettingsManual but never read";
}

TEST(SettingsManual, TheHelpListsEveryEntryWithTheReadersDefaultsInItsWidth) {
  auto r = qmtest::runCommand({QM_HOST_EXE, "--help"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string settings = r.out.substr(r.out.find("\nSettings:\n"));
  for (const auto& e : SettingsManual::entries())
    EXPECT_NE(settings.find("\n    " + e.key + (e.key.size() < 18 ? " " : "\n")), std::string::npos) << e.key;
  EXPECT_NE(settings.find("(default " + std::to_string(qm::AssetBundle::kDefaultMaxBytes) + ")"), std::string::npos)
      << settings;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 96u) << line;
  // A key too long for its column has its text on the next line, where help2man still finds it.
  EXPECT_NE(settings.find("DisplayYdpi\n                        the screen"), std::string::npos) << settings;
}

} // namespace
