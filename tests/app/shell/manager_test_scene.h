// The application's default scene (assets/scenes/main.json) loaded into an engine whose writable
// directories are fresh, for the controller tests that drive it frame by frame. The network is
// reported unreachable unless a test says otherwise, so the video library's start fetches nothing.
#pragma once

#include "app/app_components.h"
#include "app/shell/manager.h"
#include "app/shell/manager_plain.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

#include <string>

class MainSceneTest : public ::testing::Test {
protected:
  MainSceneTest() {
    qm::registerPlatformComponents(qm::TypeRegistry::global());
    registerAppComponents(qm::TypeRegistry::global());
    paths.dataDir = dir / "data";
    paths.configDir = dir / "config";
    paths.cacheDir = dir / "cache";
    // The built package content, so the quiz database installs as it does in a run.
    paths.packageDir = std::filesystem::path(QM_BINARY_DIR) / "package";
    paths.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
    paths.ensureWritable();
  }

  // Loads the scene and runs its first frame (the start steps).
  void load(const std::string& storedLanguage = "") {
    engine = std::make_unique<qm::Engine>(paths);
    if (!storedLanguage.empty()) engine->settings.setString("Language", storedLanguage);
    engine->application.setReachability(reachability);
    qm::SceneLoader(*engine).loadScene(paths.assetsDir / "scenes/main.json");
    frames(1);
    app = engine->find("/App");
    manager = app->getComponent<Manager>();
    plain = app->getComponent<managerPlain>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
  }
  qm::SceneObject* at(const std::string& path) {
    qm::SceneObject* o = engine->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  bool shown(const std::string& path) {
    qm::SceneObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  bool activeSelf(const std::string& path) {
    qm::SceneObject* o = at(path);
    return o && o->activeSelf();
  }
  std::string text(const std::string& path) {
    qm::SceneObject* o = at(path);
    auto* t = o ? o->getComponent<qm::Text>() : nullptr;
    return t ? t->text : "<no label>";
  }

  static constexpr const char* kCanvas = "/PlainMenu/Canvas";

  qm::Reachability reachability = qm::Reachability::NotReachable;
  qmtest::TempDir dir;
  qm::Paths paths;
  qm::CapturingLogSink log;
  std::unique_ptr<qm::Engine> engine;
  qm::SceneObject* app = nullptr;
  Manager* manager = nullptr;
  managerPlain* plain = nullptr;
};
