// The framework's base for a video player component: which video, whether it starts by itself
// and loops, how its picture is fitted, the player's state, the texture it draws into, and five
// events a derived player raises. It plays nothing itself. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm {
class Texture;
class SceneObject;
} // namespace qm

namespace Frelo {

enum class STATE : int32_t {
  NOT_READY = 0,
  READY = 1,
  END = 2,
  PLAYING = 3,
  PAUSED = 4,
  STOPPED = 5,
  ERROR = 6,
  PAUSED_APP = 7
};
const std::vector<std::pair<const char*, STATE>>& enumNames(STATE*);

enum class SCALE_MODE : int32_t {
  NONE = 0,
  SCALE_WIDTH = 1,
  SCALE_HEIGHT = 2,
  SCALE_SCREEN_WIDTH = 3,
  SCALE_SCREEN_HEIGHT = 4,
  SCALE_FULL_SCREEN = 5,
  SCALE_FULLSCREEN_LANDSCAPE_RIGHT = 6,
  SCALE_FULLSCREEN_LANDSCAPE_LEFT = 7,
  SCALE_FULLSCREEN_LANDSCAPE_RIGHT_WIDTH = 8,
  SCALE_FULLSCREEN_LANDSCAPE_LEFT_WIDTH = 9,
};
const std::vector<std::pair<const char*, SCALE_MODE>>& enumNames(SCALE_MODE*);

class FreloVideo : public FreloBehaviour {
public:
  STATE State = STATE::NOT_READY;
  SCALE_MODE ScaleMode = SCALE_MODE::SCALE_HEIGHT;
  std::string Video;
  bool PlayOnStart = false;
  bool Loop = false;
  std::shared_ptr<qm::Texture> VideoImage;
  EventHandler OnLoad;
  EventHandler OnPlay;
  EventHandler OnPause;
  EventHandler OnStop;
  EventHandler OnEnd;

  void EmitOnLoad() { Emit(OnLoad); }
  void EmitOnPlay() { Emit(OnPlay); }
  void EmitOnPause() { Emit(OnPause); }
  void EmitOnStop() { Emit(OnStop); }
  void EmitOnEnd() { Emit(OnEnd); }

  // A new object "Video" (at the scene root, or under `parent`) carrying a FreloVideo.
  static FreloVideo& CreateVideo(qm::SceneObject* parent = nullptr);

  static void reflect(qm::TypeBuilder<FreloVideo>& t);
};

} // namespace Frelo
