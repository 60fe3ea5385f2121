// One animator state's motion: keyframed tracks over a duration, played once (holding the last
// pose) or looping, and the transitions to other states that bool parameters trigger. A track
// drives one property of the animator's object or of an object below it: position, rotation
// (Euler degrees, interpolated per angle so a key of 360 makes a full turn), scale, active (steps,
// never blends), colour (of the object's renderers and widgets), alpha (theirs and everything's
// below the object: a fade), or a named material float. Pure data and sampling; the Animator
// applies the samples. Main thread only.
#pragma once

#include "platform/scene/field_codec.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace qm {

class AnimationClip {
public:
  enum class Property { Position, Rotation, Scale, Active, Color, Alpha, Float };
  struct Key {
    float time = 0;
    glm::vec4 value{0};
  };
  struct Track {
    std::string path; // object below the animator's ("" for its own object)
    Property property = Property::Position;
    std::string name;      // the material float's name
    std::vector<Key> keys; // sorted by time
  };
  struct Transition {
    std::string parameter; // a bool parameter of the animator
    bool value = true;     // taken when the parameter holds this value
    std::string to;        // the state entered
  };

  std::string name;
  float duration = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Transition> transitions;

  // Time within the clip after `elapsed` seconds of play: wraps when looping, else held at the end.
  float clipTime(float elapsed) const;
  // Whether a clip played for `elapsed` seconds has come to rest (never for a looping clip).
  bool finished(float elapsed) const { return !loop && elapsed >= duration; }
  // The track's value at clip time `t`: linear between keys, the first key before it, the last after.
  static glm::vec4 sample(const Track& track, float t);
  // How many numbers a key of the property carries after its time.
  static int width(Property p);
};

const std::vector<std::pair<const char*, AnimationClip::Property>>& enumNames(AnimationClip::Property*);

// {"name", "duration", "loop", "tracks": [{"path", "property", "name", "keys": [[t, v...], ...]}],
//  "transitions": [{"when": "Orbiting", "is": true, "to": "Orbit"}]}
template <> struct FieldCodec<AnimationClip> {
  static void read(const nlohmann::json& j, AnimationClip& v, FieldContext& c);
};

} // namespace qm
