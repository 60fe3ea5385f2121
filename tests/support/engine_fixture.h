// An engine with its directories in a fresh temporary folder and the platform's component
// classes registered, for tests that drive frames by hand.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/platform_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/type_registry.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <memory>

class EngineTest : public ::testing::Test {
protected:
  EngineTest() {
    qm::registerPlatformComponents(qm::TypeRegistry::global());
    qm::Paths p;
    p.dataDir = dir / "data";
    p.configDir = dir / "config";
    p.cacheDir = dir / "cache";
    p.packageDir = dir / "package";
    p.assetsDir = dir / "assets";
    p.ensureWritable();
    std::filesystem::create_directories(p.assetsDir);
    engine = std::make_unique<qm::Engine>(p);
  }

  // Writes a file below the assets folder and returns its full path.
  std::filesystem::path asset(const std::string& name, const std::string& text) {
    auto path = engine->paths.assetsDir / name;
    std::filesystem::create_directories(path.parent_path());
    qmtest::writeFile(path, text);
    return path;
  }

  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }

  qmtest::TempDir dir;
  qm::CapturingLogSink log;
  std::unique_ptr<qm::Engine> engine;
};
