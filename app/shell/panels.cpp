/*
 * Helpers without state of their own that switch panels, start or stop their music, have their
 * language applied, and judge a fetched picture; a null panel is skipped throughout.
 */
#include "app/shell/panels.h"

#include "app/language/canvas_language_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/net/web_fetch.h"
#include "platform/render/audio_source.h"

void Panels::show(qm::SceneObject* panel, bool shown) {
  if (panel) panel->setActive(shown);
}

void Panels::setLanguage(qm::SceneObject* panel) {
  if (!panel) return;
  if (auto* lang = panel->getComponent<CanvasLanguageManager>()) lang->setLanguage();
  else qm::Log::warning("No CanvasLanguageManager on " + panel->path());
}

void Panels::stopMusic(qm::SceneObject* panel) {
  if (auto* music = panel ? panel->getComponent<qm::AudioSource>() : nullptr) music->stop();
}

void Panels::playMusic(qm::SceneObject* panel) {
  if (auto* music = panel ? panel->getComponent<qm::AudioSource>() : nullptr) music->play();
}

bool Panels::readablePicture(const qm::WebFetch& fetch) {
  if (!fetch.error().empty()) return false;
  auto picture = fetch.texture();
  // All three signs must hold to reject a picture: an 8x8 picture with a name passes, and so does
  // an unnamed 8x9 one.
  return picture && !(picture->width() == 8 && picture->height() == 8 && picture->name.empty());
}
