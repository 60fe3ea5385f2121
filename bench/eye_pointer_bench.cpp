// The gaze pointer's fixed step over the default scene's headset mode: one ray cast against every
// collider shown (the main menu's buttons, or the planets' panel) plus the countdown, with the
// gaze resting on a button. The goal is well under 20 µs a step.
#include "app/app_components.h"
#include "app/shell/eye_pointer.h"
#include "app/shell/manager.h"
#include "host/gaze_aim.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/platform_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/type_registry.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void BM_PointerFixedStep(benchmark::State& state, const char* panel, const char* button) {
  qm::Log::setStderrLevel(qm::LogLevel::Error, false);
  qm::registerPlatformComponents(qm::TypeRegistry::global());
  registerAppComponents(qm::TypeRegistry::global());
  auto dir = std::filesystem::temp_directory_path() / ("qm_pointer_bench_" + std::to_string(::getpid()));
  qm::Paths paths;
  paths.dataDir = dir / "data";
  paths.configDir = dir / "config";
  paths.cacheDir = dir / "cache";
  paths.packageDir = dir / "package";
  paths.assetsDir = qm::Paths::defaults().assetsDir;
  paths.ensureWritable();
  {
    qm::Engine engine(paths);
    engine.application.setReachability(qm::Reachability::NotReachable);
    qm::SceneLoader(engine).loadScene(paths.assetsDir / "scenes/main.json");
    engine.frame(0.02f);
    auto* manager = engine.find("/App")->getComponent<Manager>();
    manager->OpenVR();
    if (*panel) engine.find(panel)->setActive(true), manager->mainMenu->setActive(false);
    engine.frame(0.02f);
    if (std::string error = GazeAim::aim(engine, button); !error.empty()) state.SkipWithError(error.c_str());
    EyePointer* pointer = manager->pointer;
    pointer->timeIndex = 1e9f; // keep counting down without ever clicking
    for (auto _ : state) pointer->fixedUpdate();
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK_CAPTURE(BM_PointerFixedStep, MainMenu, "", "/VRMenu/MainMenu/OpenEarthButton")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PointerFixedStep, Planets, "/VRMenu/SolarSystem", "/VRMenu/SolarSystem/UI/StartButton")
    ->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
