/*
 * Rotates three banners on a countdown held in `time`, which update lowers each frame and wraps
 * back to 24. The start step shows the first banner, then logs the data directory's files.
 */
#include "app/shell/video_banner_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
void show(qm::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}
} // namespace

void VideoBannerManager::start() {
  show(banner1, true);
  show(banner2, false);
  show(banner3, false);
  // Sorted so the listing reads the same on every run; a missing folder lists nothing.
  std::vector<std::string> files;
  // With an error code passed in, a failure to open or advance the listing ends the loop instead
  // of throwing.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(engine().paths.dataDir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) qm::Log::info("exists -> " + f);
}

void VideoBannerManager::update() {
  time -= engine().time.deltaTime();
  // Upper bounds are inclusive: exactly 16 already belongs to banner2. Each range sets all three
  // banners, so a change made elsewhere lasts only until the next update.
  if (time > 16 && time <= 24) {
    show(banner1, true);
    show(banner2, false);
    show(banner3, false);
  } else if (time > 8 && time <= 16) {
    show(banner1, false);
    show(banner2, true);
    show(banner3, false);
  } else if (time > 0 && time <= 8) {
    show(banner1, false);
    show(banner2, false);
    show(banner3, true);
  } else {
    // This frame switches nothing, so banner3 stays until the next update brings banner1 back.
    time = 24;
  }
}

void VideoBannerManager::reflect(qm::TypeBuilder<VideoBannerManager>& t) {
  t.field("banner1", &VideoBannerManager::banner1)
      .field("banner2", &VideoBannerManager::banner2)
      .field("banner3", &VideoBannerManager::banner3)
      .field("time", &VideoBannerManager::time);
}
