/*
 * Keeps the settings panel in step with what is stored: toggles with the settings, video rows with
 * the files on disk. start() loads the toggles once, while update() looks at the disk on each
 * frame. A language choice passes through changeLanguage(), which sets the toggles, stores the
 * value and then refreshes the panel's texts. The three menu openers each show one sub-menu and
 * hide the other two.
 */
#include "app/language/settings_canvas.h"

#include "app/shell/app_settings.h"
#include "app/shell/panels.h"
#include "app/shell/speak_button.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/ui/toggle.h"

#include <array>

// Only an exact "ES" selects Spanish here. On a first start this relies on LanguageManager, whose
// start step on the root object runs earlier and stores the default.
void settingsCanvas::start() {
  setToggles(engine().settings.getString(AppSettings::kLanguage) == "ES");
  if (ReadAloud) ReadAloud->setIsOnWithoutNotify(SpeakButton::readAloud(engine()));
}

void settingsCanvas::update() {
  struct Row {
    const char* file;
    qm::SceneObject* download;
    qm::SceneObject* downloaded;
    qm::SceneObject* remove;
  };
  // Built anew each frame from the current members. The names must match the files in the data
  // folder exactly; the flower video's file is singular although its fields say Flowers.
  const std::array<Row, 4> rows = {
      {{"VideoEarth.mp4", videoEarthDownload, videoEarthDownloaded, videoEarthDelete},
       {"VideoWater.mp4", videoWaterDownload, videoWaterDownloaded, videoWaterDelete},
       {"VideoFlower.mp4", videoFlowersDownload, videoFlowersDownloaded, videoFlowersDelete},
       {"VideoAnimals.mp4", videoAnimalsDownload, videoAnimalsDownloaded, videoAnimalsDelete}}};
  // Not cached: a finished download or a deletion shows on the next frame.
  for (const Row& r : rows) {
    // Presence alone decides. If only VideoEarth.mp4 is there, its row shows the downloaded mark
    // and the delete button, and the other three rows show their download buttons.
    bool stored = qm::FileSystem::exists(engine().paths.dataDir / r.file);
    Panels::show(r.downloaded, stored);
    Panels::show(r.remove, stored);
    Panels::show(r.download, !stored);
  }
}

void settingsCanvas::setToggles(bool spanish) {
  // The toggles show the stored choice; their own change events are not raised by this.
  if (Spanish) Spanish->setIsOnWithoutNotify(spanish);
  // Takes the opposite value, so with both toggles set exactly one is on.
  if (English) English->setIsOnWithoutNotify(!spanish);
}

// The value must be stored before the panel is refreshed, because the language components read the
// stored language. Setting the toggles silently keeps their change events from starting another
// language change.
void settingsCanvas::changeLanguage(bool spanish) {
  setToggles(spanish);
  engine().settings.setString(AppSettings::kLanguage, spanish ? "ES" : "EN");
  Panels::setLanguage(&gameObject());
}

void settingsCanvas::changeToSpanish() { changeLanguage(true); }
void settingsCanvas::changeToEnglish() { changeLanguage(false); }

// Reads the toggle, so it must be called after the toggle has changed. Without a toggle nothing is
// written and the stored choice stays.
void settingsCanvas::changeReadAloud() {
  if (ReadAloud) SpeakButton::setReadAloud(engine(), ReadAloud->isOn);
}

// Sets all three menus whatever was open before, so it serves as the way back from either
// sub-menu.
void settingsCanvas::openMenuSettings() {
  MenuVideosOpen = false;
  Panels::show(mainSettingsMenu, true);
  Panels::show(videoManagerMenu, false);
  Panels::show(grettingsMenu, false);
}

void settingsCanvas::openMenuVideos() {
  MenuVideosOpen = true;
  Panels::show(mainSettingsMenu, false);
  Panels::show(videoManagerMenu, true);
  Panels::show(grettingsMenu, false);
}

// Sets the same flag as openMenuVideos(), so the flag tells that a sub-menu is open but not which
// one.
void settingsCanvas::openMenuGrettings() {
  MenuVideosOpen = true;
  Panels::show(mainSettingsMenu, false);
  Panels::show(videoManagerMenu, false);
  Panels::show(grettingsMenu, true);
}

// A row's delete button disappears through update() once the file is gone, not through this call.
void settingsCanvas::deleteVideo() {}

// MenuVideosOpen is not registered: it starts false and only the menu openers here change it.
void settingsCanvas::reflect(qm::TypeBuilder<settingsCanvas>& t) {
  t.field("mainSettingsMenu", &settingsCanvas::mainSettingsMenu)
      .field("videoManagerMenu", &settingsCanvas::videoManagerMenu)
      .field("grettingsMenu", &settingsCanvas::grettingsMenu)
      .field("Spanish", &settingsCanvas::Spanish)
      .field("English", &settingsCanvas::English)
      .field("ReadAloud", &settingsCanvas::ReadAloud)
      .field("videoEarthDownload", &settingsCanvas::videoEarthDownload)
      .field("videoWaterDownload", &settingsCanvas::videoWaterDownload)
      .field("videoFlowersDownload", &settingsCanvas::videoFlowersDownload)
      .field("videoAnimalsDownload", &settingsCanvas::videoAnimalsDownload)
      .field("videoEarthDownloaded", &settingsCanvas::videoEarthDownloaded)
      .field("videoWaterDownloaded", &settingsCanvas::videoWaterDownloaded)
      .field("videoFlowersDownloaded", &settingsCanvas::videoFlowersDownloaded)
      .field("videoAnimalsDownloaded", &settingsCanvas::videoAnimalsDownloaded)
      .field("videoEarthDelete", &settingsCanvas::videoEarthDelete)
      .field("videoWaterDelete", &settingsCanvas::videoWaterDelete)
      .field("videoFlowersDelete", &settingsCanvas::videoFlowersDelete)
      .field("videoAnimalsDelete", &settingsCanvas::videoAnimalsDelete)
      .op("changeToSpanish", &settingsCanvas::changeToSpanish)
      .op("changeToEnglish", &settingsCanvas::changeToEnglish)
      .op("changeReadAloud", &settingsCanvas::changeReadAloud)
      .op("openMenuSettings", &settingsCanvas::openMenuSettings)
      .op("openMenuVideos", &settingsCanvas::openMenuVideos)
      .op("openMenuGrettings", &settingsCanvas::openMenuGrettings)
      .op("deleteVideo", &settingsCanvas::deleteVideo);
}
