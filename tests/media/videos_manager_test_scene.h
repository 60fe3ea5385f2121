// An engine with a videosManager on "/App" and its three pop-ups and label built in code, the
// network reported reachable, and the content base URL a test chooses. restart() makes a new
// engine over the same directories, as a second start of the application.
#pragma once

#include "app/shell/app_settings.h"
#include "media/videos_manager.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

#include <filesystem>
#include <set>
#include <string>

class VideosManagerTest : public EngineTest {
protected:
  // Builds the scene; its start step runs in the first frame.
  videosManager& build(const std::string& contentBaseUrl,
                       qm::Reachability reachability = qm::Reachability::ReachableViaLocalAreaNetwork) {
    engine->settings.setString(AppSettings::kContentBaseUrl, contentBaseUrl);
    engine->application.setReachability(reachability);
    auto& app = engine->createObject("App");
    auto& canvas = engine->createObject("Canvas");
    auto popUp = [&](const char* name) {
      auto* o = &engine->createObject(name, &canvas);
      o->setActive(false);
      return o;
    };
    vm = &app.addComponent<videosManager>();
    vm->downloadPopUp = popUp("DownloadPopUp");
    vm->downloadImagesPopUp = popUp("ImagesPopUp");
    vm->internetPopUp = popUp("InternetPopUp");
    vm->ProgressText = &engine->createObject("Label", vm->downloadPopUp).addComponent<qm::Text>();
    return *vm;
  }

  videosManager& restart(const std::string& contentBaseUrl) {
    qm::Paths paths = engine->paths;
    vm = nullptr;
    engine.reset();
    engine = std::make_unique<qm::Engine>(paths);
    return build(contentBaseUrl);
  }

  std::filesystem::path stored(const std::string& file) const { return engine->paths.dataDir / file; }
  // Every file name in the private storage directory.
  std::set<std::string> storedFiles() const {
    std::set<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(engine->paths.dataDir))
      names.insert(entry.path().filename());
    return names;
  }
  // Runs frames until `done` holds (deadline: a lost hand-off fails instead of hanging).
  bool framesUntil(const std::function<bool()>& done) {
    return qmtest::waitFor([&] {
      engine->frame(0.1f);
      return done();
    });
  }

  videosManager* vm = nullptr;
};
