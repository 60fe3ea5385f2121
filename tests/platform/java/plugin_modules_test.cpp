/*
 * Puts plugin modules with their class lists into the test's folder and offers that folder to the
 * Java bridge. An offer only makes the listed class names known; the first static read of one of
 * them loads the module, whose entry point must then register the classes. The tests follow that
 * path for a working module, for files that fail at different points of it, and for a folder that
 * does not exist.
 */
#include "support/engine_fixture.h"
#include "support/test_support.h"

#include "platform/core/shared_module.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"
#include "platform/java/plugin_modules.h"

#include <fstream>

namespace {

class PluginModulesTest : public EngineTest {
protected:
  ~PluginModulesTest() override { qm::JavaBridge::global().clear(); }

  // The fixture module `variant` as "plugin-NAME.so" in the test's folder, with its class list.
  std::filesystem::path install(const std::string& variant, const std::string& name, const std::string& classes) {
    std::filesystem::path so = dir / ("plugin-" + name + ".so");
    std::filesystem::path built = std::filesystem::path(QM_TEST_MODULE_DIR) / ("plugin-" + variant + ".so");
    // copy_file throws if the target exists, so each name can be installed only once per test
    // folder.
    std::filesystem::copy_file(built, so);
    // The temporary stream is closed at the end of the statement, so the list is complete on disk
    // before the folder is offered.
    std::ofstream(dir / ("plugin-" + name + ".classes")) << classes;
    return so;
  }
  static std::string failure(const std::string& cls) {
    try {
      // This read is what triggers the loading, so each call to failure() is one more attempt to
      // use the class.
      qm::JavaBridge::global().getStatic(cls, "LOADS");
    } catch (const qm::JavaException& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(PluginModulesTest, LoadsAModuleOnceOnFirstUseOfOneOfItsClasses) {
  auto& bridge = qm::JavaBridge::global();
  auto so = install("fixture", "a", "com.example.Fixture\n# a comment\ncom.example.FixtureTwo\n");
  std::ofstream(dir / "notes.txt") << "not a module";
  std::ofstream(dir / "plugin-nolist.so") << "a module without a class list is not offered";

  // The result counts modules, not classes: two classes are listed, but only one file has a list.
  EXPECT_EQ(qm::PluginModules::offer(dir.path(), bridge), 1);
  EXPECT_TRUE(bridge.hasClass("com.example.Fixture"));
  EXPECT_TRUE(bridge.hasClass("com.example.FixtureTwo"));
  EXPECT_FALSE(qm::SharedModule::loaded(so)); // offered, not loaded

  EXPECT_EQ(bridge.getStatic("com.example.Fixture", "LOADS").asInt(), 1);
  EXPECT_TRUE(qm::SharedModule::loaded(so));
  EXPECT_EQ(bridge.getStatic("com.example.FixtureTwo", "LOADS").asInt(), 1); // entry point ran once
}

TEST_F(PluginModulesTest, AModuleThatCannotServeFailsEveryCallWithItsReason) {
  struct Case {
    const char* variant; // empty: a file that is no module
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"", "junk", "cannot load"},
      {"noentry", "noentry", "has no quillmere_plugin_on_load"},
      {"silent", "silent", "plugin-silent.so did not register com.example.silent.First"},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    const std::string classes = "com.example." + name + ".First\ncom.example." + name + ".Second\n";
    if (*c.variant) {
      install(c.variant, name, classes);
    } else {
      std::ofstream(dir / ("plugin-" + name + ".so")) << "not an ELF file";
      std::ofstream(dir / ("plugin-" + name + ".classes")) << classes;
    }
  }
  qm::PluginModules::offer(dir.path(), qm::JavaBridge::global());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    // Second is asked for first, so the reason has to come from whichever class is used first and
    // not just from the top of the list. For the silent module it still names First.
    const std::string second = "com.example." + name + ".Second";
    EXPECT_NE(failure(second).find(c.reason), std::string::npos) << failure(second);
    // The other class of the module gives the same reason, without loading again.
    EXPECT_NE(failure("com.example." + name + ".First").find(c.reason), std::string::npos);
    // The reason is given once per class. Asked again, junk's Second gives just "Java class not
    // found: com.example.junk.Second".
    EXPECT_EQ(failure(second), "Java class not found: " + second);
  }
}

TEST_F(PluginModulesTest, AMissingFolderOffersNothing) {
  EXPECT_EQ(qm::PluginModules::offer(dir / "none", qm::JavaBridge::global()), 0);
  EXPECT_EQ(qm::PluginModules::besideExecutable().filename(), "quillmere");
}

} // namespace
