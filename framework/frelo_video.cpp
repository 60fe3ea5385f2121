/*
 * Ties each player state and scale mode to its text name, creates the scene object that carries a
 * video component, and registers the component's data fields for reflection. Playback is not
 * driven from here, and the five events are not registered.
 */
#include "framework/frelo_video.h"

#include "platform/core/engine.h"

namespace Frelo {

// The pointer argument is never read. Its type alone picks the overload, so a null STATE* is
// enough. A new enumerator needs its own row here.
const std::vector<std::pair<const char*, STATE>>& enumNames(STATE*) {
  static const std::vector<std::pair<const char*, STATE>> names = {
      {"NOT_READY", STATE::NOT_READY}, {"READY", STATE::READY},          {"END", STATE::END},
      {"PLAYING", STATE::PLAYING},     {"PAUSED", STATE::PAUSED},        {"STOPPED", STATE::STOPPED},
      {"ERROR", STATE::ERROR},         {"PAUSED_APP", STATE::PAUSED_APP}};
  return names;
}

const std::vector<std::pair<const char*, SCALE_MODE>>& enumNames(SCALE_MODE*) {
  static const std::vector<std::pair<const char*, SCALE_MODE>> names = {
      {"NONE", SCALE_MODE::NONE},
      {"SCALE_WIDTH", SCALE_MODE::SCALE_WIDTH},
      {"SCALE_HEIGHT", SCALE_MODE::SCALE_HEIGHT},
      {"SCALE_SCREEN_WIDTH", SCALE_MODE::SCALE_SCREEN_WIDTH},
      {"SCALE_SCREEN_HEIGHT", SCALE_MODE::SCALE_SCREEN_HEIGHT},
      {"SCALE_FULL_SCREEN", SCALE_MODE::SCALE_FULL_SCREEN},
      {"SCALE_FULLSCREEN_LANDSCAPE_RIGHT", SCALE_MODE::SCALE_FULLSCREEN_LANDSCAPE_RIGHT},
      {"SCALE_FULLSCREEN_LANDSCAPE_LEFT", SCALE_MODE::SCALE_FULLSCREEN_LANDSCAPE_LEFT},
      {"SCALE_FULLSCREEN_LANDSCAPE_RIGHT_WIDTH", SCALE_MODE::SCALE_FULLSCREEN_LANDSCAPE_RIGHT_WIDTH},
      {"SCALE_FULLSCREEN_LANDSCAPE_LEFT_WIDTH", SCALE_MODE::SCALE_FULLSCREEN_LANDSCAPE_LEFT_WIDTH}};
  return names;
}

// Returns the component, not the object. It starts with the header's defaults: NOT_READY,
// SCALE_HEIGHT, no looping and no texture.
FreloVideo& FreloVideo::CreateVideo(qm::SceneObject* parent) {
  qm::Engine& e = qm::engine();
  return e.createObject("Video", parent).addComponent<FreloVideo>();
}

void FreloVideo::reflect(qm::TypeBuilder<FreloVideo>& t) {
  t.field("State", &FreloVideo::State)
      .field("ScaleMode", &FreloVideo::ScaleMode)
      .field("Video", &FreloVideo::Video)
      .field("PlayOnStart", &FreloVideo::PlayOnStart)
      .field("Loop", &FreloVideo::Loop)
      .field("VideoImage", &FreloVideo::VideoImage);
}

} // namespace Frelo
