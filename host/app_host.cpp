#include "host/app_host.h"

#include "app/app_components.h"
#include "app/quiz/data_management.h"
#include "framework/framework_components.h"
#include "host/device_orientation.h"
#include "host/gaze_aim.h"
#include "host/huge_heap.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "host/stop_signals.h"
#include "media/client_settings.h"
#include "platform/core/data_folder_lock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/thread_pool.h"
#include "platform/java/java_bridge.h"
#include "platform/java/plugin_modules.h"
#include "platform/net/network_config.h"
#include "platform/net/picture_decoder.h"
#include "platform/render/video_textures.h"
#include "platform/scene/asset_bundle.h"
#include "platform/scene/platform_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_prefetch.h"
#include "platform/scene/type_registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

AppHost::AppHost(HostOptions options) : options_(std::move(options)) {}
AppHost::~AppHost() { shutDown(); }

void AppHost::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  // 1. Transfers: cancel, then join, while the components their callbacks report to still exist
  //    and before the statics the workers use (certificates, running downloads) are destroyed.
  qm::ThreadPool::shared().stop();
  // 2. The scene: components, their tasks and their videos (Unload ends a player at once).
  engine_.reset();
  // 3. The plugins' own threads: players still loaded end here and take their pictures out of
  //    the texture registry, which therefore never sees a player after the statics are gone.
  qm::JavaBridge::global().closeObjects();
  qm::NetworkConfig::setOffline(false); // the next run in this process says again
  // 4. The log is last: every step above may still write to it, and it is never destroyed.
  qm::Log::info("Shut down");
}

void AppHost::exitNow(int code) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  shutDown();
  std::cout.flush();
  std::exit(code);
#else
  shutDown_ = true;
  qm::ThreadPool::shared().stop();
  qm::JavaBridge::global().closeObjects();
  DataManagement::Instance().DB.reset();
  qm::Log::info("Shut down");
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
#endif
}

std::string AppHost::defaultScene() { return "scenes/main.json"; }

qm::Paths AppHost::pathsFor(const HostOptions& options) {
  qm::Paths paths = qm::Paths::defaults();
  auto dir = [](const std::string& given, std::filesystem::path& into) {
    if (!given.empty()) into = std::filesystem::absolute(given);
  };
  dir(options.dataDir, paths.dataDir);
  dir(options.configDir, paths.configDir);
  dir(options.cacheDir, paths.cacheDir);
  dir(options.packageDir, paths.packageDir);
  dir(options.assetsDir, paths.assetsDir);
  return paths;
}

qm::Result<std::shared_ptr<qm::DataFolderLock>> AppHost::holdDataFolder(const HostOptions& options) {
  const qm::Paths paths = pathsFor(options);
  paths.ensureWritable();
  auto held = qm::DataFolderLock::acquire(paths.dataDir);
  if (held) return *held;
  if (held.failure().refusal == qm::DataFolderLock::Refusal::InUse) return qm::fail(held.error());
  qm::Log::warning(held.error() + "; running without a guard against a second start on this folder");
  return std::shared_ptr<qm::DataFolderLock>();
}

void AppHost::start() {
  // SIGTERM and SIGINT end a headless run between two frames, as a closed window does.
  if (options_.headless) StopSignals::install();
  qm::Log::setStderrLevel(options_.verbose ? qm::LogLevel::Info : qm::LogLevel::Warning);
  qm::Paths paths = pathsFor(options_);
  // Before the engine exists: its settings, and every component after them, sweep what earlier
  // runs left in the folders, which only the one process holding the data folder may do.
  auto held = holdDataFolder(options_);
  if (!held) throw std::runtime_error(held.error());
  dataFolder_ = *held;
  // The scene's files are read and parsed on a second core while the engine is made and the
  // scene built; the loader takes each one from it (or reads it itself) as it comes to it.
  const std::filesystem::path scene =
      options_.scene.empty() ? paths.assetsDir / defaultScene() : std::filesystem::path(options_.scene);
  // The worker's documents and models are in huge pages too (see main()).
  auto prefetch = std::make_shared<qm::ScenePrefetch>(paths.assetsDir, scene, [] { HugeHeap::reserve(2); });
  qm::Log::info("Directories: assets " + paths.assetsDir.string() + ", package " + paths.packageDir.string() +
                ", modules " + paths.modulesDir.string() + ", data " + paths.dataDir.string() + ", settings " +
                paths.configDir.string() + ", cache " + paths.cacheDir.string());

  qm::TypeRegistry& registry = qm::TypeRegistry::global();
  qm::registerPlatformComponents(registry);
  registerAppComponents(registry);
  Frelo::registerFrameworkComponents(registry);
  // The native plugins load when the application first asks for them.
  qm::PluginModules::offer(qm::PluginModules::besideExecutable(), qm::JavaBridge::global());

  engine_ = std::make_unique<qm::Engine>(paths);
  engine_->application.headless = options_.headless;
  if (options_.seed) engine_->random.seed(*options_.seed);
  if (!options_.language.empty()) engine_->application.setDeviceLanguage(options_.language);
  if (options_.offline) engine_->application.setReachability(qm::Reachability::NotReachable);
  for (auto& [k, v] : options_.settings) engine_->settings.setOverride(k, v);
  if (!options_.contentUrl.empty()) engine_->settings.setOverride("ContentBaseUrl", options_.contentUrl);
  DisplayStandIn::install(displaySource_ ? displaySource_ : [] {
    return qm::Engine::exists() ? DisplayStandIn::fromSettings(qm::Engine::current().settings) : DisplayMetricsValues{};
  });
  if (!options_.caFile.empty()) qm::NetworkConfig::setCaFile(std::filesystem::absolute(options_.caFile).string());
  qm::NetworkConfig::setAlsoSystemStore(options_.caNative);
  qm::NetworkConfig::setOffline(options_.offline);
  // The largest picture decoded; a picture claiming more is refused before memory is taken.
  const int maxPixels = engine_->settings.getInt("MaxPicturePixels", 0);
  qm::PictureDecoder::setMaxPixels(maxPixels > 0 ? static_cast<uint64_t>(maxPixels)
                                                 : qm::PictureDecoder::kDefaultMaxPixels);
  // The largest asset bundle read; one that is (or claims to be) larger is refused unread.
  const int maxBundle = engine_->settings.getInt("MaxAssetBundleBytes", 0);
  qm::AssetBundle::setMaxBytes(maxBundle > 0 ? static_cast<uint64_t>(maxBundle) : qm::AssetBundle::kDefaultMaxBytes);
  // What one scene or bundle load may write of texts and arrays; a load past it is refused.
  const int maxLoad = engine_->settings.getInt("MaxSceneLoadBytes", 0);
  qm::SceneLoader::setMaxLoadBytes(maxLoad > 0 ? static_cast<uint64_t>(maxLoad)
                                               : qm::SceneLoader::kDefaultMaxLoadBytes);
  // A transfer bringing fewer than LowSpeedBytes within LowSpeedSeconds is given up (1 KiB in 30 s).
  const int lowSpeedBytes = engine_->settings.getInt("LowSpeedBytes", 0);
  const int lowSpeedSeconds = engine_->settings.getInt("LowSpeedSeconds", 0);
  HTTP::ClientSettings::setLowSpeedBytes(lowSpeedBytes > 0 ? lowSpeedBytes
                                                           : HTTP::ClientSettings::kDefaultLowSpeedBytes);
  HTTP::ClientSettings::setLowSpeedTime(lowSpeedSeconds > 0 ? std::chrono::seconds(lowSpeedSeconds)
                                                            : HTTP::ClientSettings::kDefaultLowSpeedTime);

  engine_->resources.setPrefetch(prefetch);
  struct Unset {
    qm::Resources& resources;
    ~Unset() { resources.setPrefetch(nullptr); }
  } unset{engine_->resources};
  qm::SceneLoader(*engine_).loadScene(scene);
}

int AppHost::runHeadless(std::ostream& out, std::ostream& err) {
  qm::Engine& e = *engine_;
  // Nothing draws a headless run's video pictures (screenshots need the window): players hand
  // out the decoder's own planes, as to the window's renderer, and no picture is made RGB.
  struct Planes {
    bool before = VideoTextures::planesWanted();
    Planes() { VideoTextures::setPlanesWanted(true); }
    ~Planes() { VideoTextures::setPlanesWanted(before); }
  } planes;
  float dt = options_.frameTime;
  if (options_.script.empty()) {
    for (int i = 0; (options_.maxFrames == 0 || i < options_.maxFrames) && !e.application.quitRequested(); ++i) {
      if (StopSignals::requested()) {
        qm::Log::info("Asked to stop: quitting");
        break;
      }
      e.frame(dt);
      if (options_.maxFrames == 0 && i >= 600) break; // nothing to drive: ten seconds, then stop
    }
    return 0;
  }
  ScriptRunner::Hooks hooks;
  hooks.frame = [&e, dt] { e.frame(dt); };
  hooks.stopRequested = [] { return StopSignals::requested(); };
  return ScriptRunner::play(options_.script, e, dt, std::move(hooks), out, err);
}
