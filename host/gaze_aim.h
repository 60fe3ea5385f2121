// The script command `gaze PATH`: turns the headset rig so that the gaze pointer's ray goes
// through the centre of the object's collider, as a user turning their head would. The rig is the
// object carrying the shown gaze pointer (a qm::PointerOverlay); it turns at once, and the host's device orientation is set
// to match, so the rig's sensor follower keeps it there. Main thread only.
#pragma once

#include <string>

namespace qm {
class Engine;
}

class GazeAim {
public:
  // Empty when aimed; otherwise why not (no such object, hidden, no collider, no pointer shown,
  // or another collider in front of it).
  static std::string aim(qm::Engine& engine, const std::string& path);
};
