// A speaker button beside a text a child may want to hear: tapped (or chosen with the gaze in the
// headset mode) it reads its texts aloud in the stored language, and tapped again while they are
// being read it stops them. It reads `heading` first (when it has a text, even while hidden:
// a banner's title above its opened description), then each of `texts` that is shown. With the
// setting ReadAloud on, `readWhenShown` makes it read by itself whenever it comes into view or what
// it would read changes while it is shown (a quiz question, an organ's description); a banner asks
// for the same when it opens (readIfWanted). Speech it started stops when it leaves the screen, so
// opening another screen silences it. Speech goes through the engine's speech service. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <string>
#include <vector>

class SpeakButton : public qm::Component {
public:
  qm::Text* heading = nullptr;
  std::vector<qm::Text*> texts;
  bool readWhenShown = false;

  // Reads the texts, or stops them when this button's reading is still going.
  void toggle();
  // Reads the texts when the setting ReadAloud is on.
  void readIfWanted();
  // What a tap would read now, parts separated by line breaks.
  std::string spokenText() const;
  bool speaking() const;

  void update() override;
  void onEnable() override;
  void onDisable() override;

  // The setting ReadAloud ("Read texts aloud when they open"), off unless stored as 1.
  static bool readAloud(qm::Engine& engine);
  static void setReadAloud(qm::Engine& engine, bool on);
  static void reflect(qm::TypeBuilder<SpeakButton>& t);

private:
  void read();

  uint64_t utterance_ = 0;
  std::string seen_; // what it would read, as of the last frame (readWhenShown)
};
