/*
 * Reads animation clips from JSON and works out what their tracks hold at a given moment. Reading
 * checks settings as it goes, including the time order of keys, which the search in sample depends
 * on. In play, clipTime turns elapsed seconds into a time within the clip, and sample takes such a
 * time and blends the two keys around it. The count from width decides how many numbers the reader
 * accepts in a key.
 */
#include "platform/render/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace qm {

// The pointer argument is never read; its type alone tells this overload from those for other
// enums.
const std::vector<std::pair<const char*, AnimationClip::Property>>& enumNames(AnimationClip::Property*) {
  using P = AnimationClip::Property;
  static const std::vector<std::pair<const char*, P>> names = {
      {"position", P::Position}, {"rotation", P::Rotation}, {"scale", P::Scale}, {"active", P::Active},
      {"color", P::Color},       {"alpha", P::Alpha},       {"float", P::Float}};
  return names;
}

int AnimationClip::width(Property p) {
  switch (p) {
  case Property::Position:
  case Property::Rotation:
  case Property::Scale: return 3;
  case Property::Color: return 4;
  case Property::Active:
  case Property::Alpha:
  case Property::Float: return 1;
  }
  return 1;
}

float AnimationClip::clipTime(float elapsed) const {
  if (duration <= 0) return 0;
  if (!loop) return std::clamp(elapsed, 0.0f, duration);
  // Negative time counts as 0. With a duration of 2, 5 seconds gives 1 and 4 seconds gives 0, so a
  // looping clip never reaches the duration itself.
  float t = std::fmod(std::max(elapsed, 0.0f), duration);
  return t;
}

glm::vec4 AnimationClip::sample(const Track& track, float t) {
  const auto& keys = track.keys;
  if (keys.empty()) return glm::vec4(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t after the first key and before the last, so the key found has a
  // neighbour before it and is not the end.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  // Active keeps the earlier key's value until the next key's time, so it never becomes a
  // fraction.
  if (track.property == Property::Active || b.time <= a.time) return a.value;
  // Keys of 0 at time 1 and 10 at time 3 give f = 0.25 and the value 2.5 at t = 1.5.
  float f = (t - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * f;
}

namespace {

// An absent key leaves out untouched, so the defaults of the clip's members stand.
template <class T> void readKey(const nlohmann::json& clip, const char* key, T& out, FieldContext& c) {
  if (clip.contains(key)) FieldCodec<T>::read(clip[key], out, c);
}

} // namespace

void FieldCodec<AnimationClip>::read(const nlohmann::json& j, AnimationClip& v, FieldContext& c) {
  // A string names a clip file, read as if it stood here.
  if (j.is_string()) return read(c.clipDocument(j.get<std::string>()), v, c);
  if (!j.is_object()) c.fail("expected a clip object or a clip file, found " + jsonKind(j));
  for (auto& [key, value] : j.items())
    if (key != "name" && key != "duration" && key != "loop" && key != "tracks" && key != "transitions")
      c.fail("clip has no setting \"" + key + "\"");
  readKey(j, "name", v.name, c);
  if (v.name.empty()) c.fail("a clip needs a name");
  const std::string where = "clip " + v.name + ": ";
  readKey(j, "duration", v.duration, c);
  readKey(j, "loop", v.loop, c);
  // The negated comparison also catches NaN, which fails every ordered comparison.
  if (!(v.duration >= 0) || !std::isfinite(v.duration)) c.fail(where + "duration must be 0 or more");
  if (v.loop && v.duration <= 0) c.fail(where + "a looping clip needs a duration");
  if (j.contains("tracks")) {
    const auto& tracks = j["tracks"];
    if (!tracks.is_array()) c.fail(where + "tracks must be an array");
    for (size_t i = 0; i < tracks.size(); ++i) {
      const auto& tj = tracks[i];
      const std::string at = where + "track " + std::to_string(i) + ": ";
      if (!tj.is_object()) c.fail(at + "expected an object");
      AnimationClip::Track t;
      readKey(tj, "path", t.path, c);
      if (!tj.contains("property")) c.fail(at + "needs a property");
      FieldCodec<AnimationClip::Property>::read(tj["property"], t.property, c);
      readKey(tj, "name", t.name, c);
      if (t.property == AnimationClip::Property::Float && t.name.empty())
        c.fail(at + "a float track needs the float's name");
      if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
        c.fail(at + "needs keys [[time, value...], ...]");
      const size_t width = static_cast<size_t>(AnimationClip::width(t.property));
      for (const auto& kj : tj["keys"]) {
        // Colour keys may leave out alpha: [t, r, g, b].
        bool rgb = t.property == AnimationClip::Property::Color && kj.is_array() && kj.size() == 4;
        if (!kj.is_array() || (kj.size() != width + 1 && !rgb))
          c.fail(at + "each key is [time, " + std::to_string(width) + " number(s)]");
        AnimationClip::Key k;
        // A boolean may stand for a value, as in [0, true] for Active, but not for the time at
        // index 0.
        for (size_t n = 0; n < kj.size(); ++n)
          if (!kj[n].is_number() && !(n > 0 && kj[n].is_boolean())) c.fail(at + "key values must be numbers");
        k.time = kj[0].get<float>();
        for (size_t n = 1; n < kj.size(); ++n)
          k.value[static_cast<int>(n - 1)] =
              kj[n].is_boolean() ? (kj[n].get<bool>() ? 1.0f : 0.0f) : kj[n].get<float>();
        if (rgb) k.value.a = 1;
        // Equal times pass, so two keys at one time in mid-track make a jump: sample blends
        // towards the first before it and starts from the second at it.
        if (!(k.time >= 0) || (!t.keys.empty() && k.time < t.keys.back().time))
          c.fail(at + "key times must rise from 0");
        // The small margin lets through a last key that rounding put just past the duration.
        if (v.duration > 0 && k.time > v.duration + 1e-4f) c.fail(at + "a key lies after the clip's duration");
        t.keys.push_back(k);
      }
      v.tracks.push_back(std::move(t));
    }
  }
  if (j.contains("transitions")) {
    const auto& transitions = j["transitions"];
    if (!transitions.is_array()) c.fail(where + "transitions must be an array");
    for (const auto& tj : transitions) {
      if (!tj.is_object() || !tj.contains("when") || !tj.contains("to"))
        c.fail(where + "a transition needs \"when\" and \"to\"");
      AnimationClip::Transition t;
      FieldCodec<std::string>::read(tj["when"], t.parameter, c);
      FieldCodec<std::string>::read(tj["to"], t.to, c);
      readKey(tj, "is", t.value, c);
      v.transitions.push_back(std::move(t));
    }
  }
}

} // namespace qm
