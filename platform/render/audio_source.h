// Plays a sound clip (a file under the assets) through the host's audio output; silent when
// headless, but its state is kept the same. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <string>

namespace qm {

class AudioSource : public Component {
public:
  std::string clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Bumped on every play(), so the host restarts its stream.
  int playCount() const { return playCount_; }

  void start() override;
  static void reflect(TypeBuilder<AudioSource>& t);

private:
  bool playing_ = false;
  int playCount_ = 0;
};

} // namespace qm
