/*
 * Plays a parsed script, one command after another, against a live engine. play() loads the
 * script, fills in the orientation and gaze hooks if the host left them empty, runs the first
 * frame and turns the outcome of run() into an exit status. In run() each command acts on the
 * engine directly or through a hook; fail() stores the message that play() prints. Time moves on
 * only through the host's hooks, and quitting() is asked between frames and after each successful
 * command, so that a closed window or a stop request ends the run early.
 */
#include "host/script_runner.h"

#include "host/device_orientation.h"
#include "host/gaze_aim.h"
#include "host/window_launcher.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <cmath>
#include <thread>
#include <nlohmann/json.hpp>

namespace {

// Writes text in the form the script language accepts, with line breaks escaped so that a message
// stays on one line. Invalid UTF-8 is replaced, since dump() would otherwise throw on it.
std::string jsonQuoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void dumpBelow(const qm::SceneObject& o, std::ostream& out) {
  for (auto& c : o.children()) {
    // A hidden object is skipped with its whole subtree. The object the walk starts from is not
    // printed itself.
    if (!c->activeInHierarchy()) continue;
    out << c->path();
    if (auto* t = c->getComponent<qm::Text>()) out << " text=" << jsonQuoted(t->text);
    out << "\n";
    dumpBelow(*c, out);
  }
}

std::string vec(const glm::vec3& v) {
  char buf[96];
  // Adding 0.0f turns negative zero into plain zero, so an exact -0 prints as 0.000. Very large
  // values are cut off at the buffer's size by snprintf.
  std::snprintf(buf, sizeof buf, "[%.3f, %.3f, %.3f]", static_cast<double>(v.x + 0.0f), static_cast<double>(v.y + 0.0f),
                static_cast<double>(v.z + 0.0f));
  return buf;
}

// Gathers enabled cameras on shown objects in hierarchy order, parents before children, so front()
// is the first one met in the tree.
void collectCameras(const qm::SceneObject& o, std::vector<const qm::Camera*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    for (auto* cam : c->getComponents<qm::Camera>())
      if (cam->enabled()) out.push_back(cam);
    collectCameras(*c, out);
  }
}

} // namespace

ScriptRunner::ScriptRunner(qm::Engine& engine, float frameTime, Hooks hooks, std::ostream& out)
    : engine_(engine), frameTime_(frameTime), hooks_(std::move(hooks)), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::dump(qm::Engine& engine, std::ostream& out) { dumpBelow(engine.root(), out); }

int ScriptRunner::play(const std::string& source, qm::Engine& engine, float frameTime, Hooks hooks, std::ostream& out,
                       std::ostream& err) {
  // wait-log and expect-log ask whether a line was ever written: repeats need not be kept.
  qm::CapturingLogSink log(qm::CapturingLogSink::Keep::Distinct);
  Script script;
  try {
    script = Script::load(source);
  } catch (const ScriptError& ex) {
    // A bad script ends here with status 2, before a single frame has run.
    err << "quillmere: bad script: " << ex.what() << "\n";
    return 2;
  }
  // The hook receives x, y, z, w, but the glm constructor takes w first: orient 0 0 0 1 becomes
  // quat(1, 0, 0, 0), no rotation.
  if (!hooks.orient)
    hooks.orient = [](float x, float y, float z, float w) { DeviceOrientation::set(glm::quat(w, x, y, z)); };
  if (!hooks.gaze) hooks.gaze = [&engine](const std::string& path) { return GazeAim::aim(engine, path); };
  // The frame hook is called without a test, so the host must supply it. This call has to come
  // before the hooks are moved into the runner.
  hooks.frame(); // the scene's first frame runs the start steps before the script's first command
  ScriptRunner runner(engine, frameTime, std::move(hooks), out);
  // Finished and Quit both give status 0; only a failed command gives 1.
  if (runner.run(script, log) == Outcome::Failed) {
    err << runner.failure() << "\n";
    return 1;
  }
  return 0;
}

// Returns false so that a case can record the message and mark the command failed in one
// assignment. A message reads like "a.txt:3: click Menu", then "failed: no object at Menu" on the
// next line.
bool ScriptRunner::fail(const ScriptCommand& c, const std::string& script, const std::string& found) {
  failure_ = script + ":" + std::to_string(c.line) + ": " + c.source + "\n  failed: " + found;
  return false;
}

ScriptRunner::Outcome ScriptRunner::run(const Script& script, const qm::CapturingLogSink& log) {
  for (const ScriptCommand& c : script.commands()) {
    auto object = [&](const std::string& path) { return path.empty() ? nullptr : engine_.find(path); };
    bool ok = true;
    switch (c.verb) {
    case ScriptVerb::Frames: {
      for (double i = 0; i < c.numbers[0] && !quitting(); ++i) hooks_.frame();
      break;
    }
    case ScriptVerb::Live:
      // Without a live hook the case falls through to Wait and runs the same number of seconds in
      // fixed frames.
      if (hooks_.live) {
        hooks_.live(c.numbers[0]);
        break;
      }
      [[fallthrough]];
    case ScriptVerb::Wait: {
      // Rounds up to whole frames, less a small allowance for float error. With a frame time of
      // 0.02f, wait 0.1 divides to about 5.0000001 and gives 5 frames rather than 6, while wait
      // 0.05 gives 3 and wait 0 gives none.
      long n = std::lround(std::ceil(c.numbers[0] / frameTime_ - 1e-6));
      for (long i = 0; i < n && !quitting(); ++i) hooks_.frame();
      break;
    }
    case ScriptVerb::Sleep: {
      // In short slices, so that a stop is seen within one.
      const auto end =
          std::chrono::steady_clock::now() +
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(c.numbers[0]));
      while (!quitting() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_until(std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
      break;
    }
    case ScriptVerb::Click: {
      qm::SceneObject* o = object(c.args[0]);
      // The first match decides: the host's click hook, then a button, a toggle and an event
      // trigger. A button that refuses the press fails the command, even if the object also has a
      // toggle.
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!o->activeInHierarchy()) ok = fail(c, script.name(), c.args[0] + " is hidden");
      else if (hooks_.click) {
        std::string error = hooks_.click(c.args[0]);
        if (!error.empty()) ok = fail(c, script.name(), error);
      } else if (auto* b = o->getComponent<qm::Button>()) {
        if (!b->press()) ok = fail(c, script.name(), c.args[0] + " is not interactable");
      } else if (auto* t = o->getComponent<qm::Toggle>()) {
        if (!t->press()) ok = fail(c, script.name(), c.args[0] + " is not interactable");
      } else if (auto* e = o->getComponent<qm::EventTrigger>()) {
        if (!e->raise(qm::PointerEvent::PointerClick)) ok = fail(c, script.name(), c.args[0] + " has no click trigger");
      } else {
        ok = fail(c, script.name(), c.args[0] + " has no button");
      }
      break;
    }
    case ScriptVerb::Key: {
      // No frame runs in this case, nor for drag and pinch, so a script should advance frames
      // before it checks what the input did.
      engine_.input.queueKeyDown(qm::Key::Back);
      break;
    }
    case ScriptVerb::Drag: {
      glm::vec2 d(static_cast<float>(c.numbers[0]), c.numbers.size() > 1 ? static_cast<float>(c.numbers[1]) : 0.0f);
      engine_.input.queueDrag({960, 540}, d);
      break;
    }
    case ScriptVerb::Swipe: {
      qm::SceneObject* o = object(c.args[0]);
      auto* scroll = o ? o->getComponent<qm::ScrollRect>() : nullptr;
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!o->activeInHierarchy()) ok = fail(c, script.name(), c.args[0] + " is hidden");
      else if (!scroll) ok = fail(c, script.name(), c.args[0] + " has no scroll view");
      else {
        // At least one step, so that zero seconds does not divide by zero. With a frame time of
        // 0.02, swiping -300 over 0.5 s makes 25 steps of -12.
        long steps = std::max(1L, std::lround(std::ceil(c.numbers[2] / frameTime_ - 1e-6)));
        glm::vec2 step =
            glm::vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])) / static_cast<float>(steps);
        // Frames run in the middle of the drag and may destroy the scroll view, so the reference
        // is tested before each use. If the view goes away, the swipe ends without failing.
        qm::WeakRef<qm::ScrollRect> held(scroll);
        scroll->beginDrag({960, 540});
        for (long i = 0; i < steps && held; ++i) {
          held.get()->drag(step);
          hooks_.frame();
        }
        if (auto* s = held.get()) s->endDrag({960, 540});
      }
      break;
    }
    case ScriptVerb::Pinch: {
      engine_.input.queuePinch({960, 540}, static_cast<float>(c.numbers[0]));
      break;
    }
    case ScriptVerb::Orient: {
      // play() always fills this hook, so the failure can only arise for a runner constructed
      // directly without one.
      if (!hooks_.orient) ok = fail(c, script.name(), "no orientation sensor in this run");
      else
        hooks_.orient(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                      static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3]));
      break;
    }
    case ScriptVerb::Gaze: {
      std::string error = hooks_.gaze ? hooks_.gaze(c.args[0]) : "no gaze pointer in this run";
      if (!error.empty()) ok = fail(c, script.name(), error);
      break;
    }
    case ScriptVerb::ExpectShown:
    case ScriptVerb::ExpectHidden: {
      qm::SceneObject* o = object(c.args[0]);
      bool wantShown = c.verb == ScriptVerb::ExpectShown;
      // A missing object fails expect-hidden too, so a mistyped path cannot pass as hidden.
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (o->activeInHierarchy() != wantShown) {
        std::string why = wantShown ? "hidden" : "shown";
        // The object's own flag may be on while a parent's is off. The walk upwards names the
        // nearest inactive one, which is the one to look at first.
        if (wantShown)
          for (const qm::SceneObject* p = o; p && !p->isSceneRoot(); p = p->parent())
            if (!p->activeSelf()) {
              why += " (" + p->path() + " is inactive)";
              break;
            }
        ok = fail(c, script.name(), c.args[0] + " is " + why);
      }
      break;
    }
    case ScriptVerb::ExpectText: {
      qm::SceneObject* o = object(c.args[0]);
      // The label must equal the expected text exactly, including case and blanks; a partial match
      // fails.
      auto* t = o ? o->getComponent<qm::Text>() : nullptr;
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!t) ok = fail(c, script.name(), c.args[0] + " has no text label");
      else if (t->text != c.args[1]) ok = fail(c, script.name(), "text is " + jsonQuoted(t->text));
      break;
    }
    case ScriptVerb::ExpectInView: {
      qm::SceneObject* o = object(c.args[0]);
      std::vector<const qm::Camera*> cameras;
      collectCameras(engine_.root(), cameras);
      // Tests only the object's position, not its extent, and one camera that sees it is enough.
      // It dereferences o, so it must be called only after the null test below.
      auto seen = [&](const qm::Camera* cam) { return cam->sees(o->transform().position(), 16.0f / 9.0f); };
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!o->activeInHierarchy()) ok = fail(c, script.name(), c.args[0] + " is hidden");
      else if (cameras.empty()) ok = fail(c, script.name(), "no camera draws");
      else if (std::none_of(cameras.begin(), cameras.end(), seen)) {
        const qm::SceneObject& first = cameras.front()->gameObject();
        ok = fail(c, script.name(),
                  c.args[0] + " is in no camera's view; " + first.path() + " looks along " +
                      vec(first.transform().forward()));
      }
      break;
    }
    case ScriptVerb::ExpectLayout:
    case ScriptVerb::Layout: {
      auto faults = WindowLauncher::layoutFaults(engine_);
      // An error from the layout check itself fails both verbs; faults that it finds fail only
      // expect-layout.
      if (!faults) ok = fail(c, script.name(), faults.error());
      else if (c.verb == ScriptVerb::Layout) {
        for (const auto& f : *faults) out_ << f << "\n";
      } else if (!faults->empty()) {
        std::string list;
        for (const auto& f : *faults) list += "\n    " + f;
        ok = fail(c, script.name(), std::to_string(faults->size()) + " layout faults:" + list);
      }
      break;
    }
    case ScriptVerb::WaitLog:
    case ScriptVerb::WaitShown: {
      auto held = [&] {
        if (c.verb == ScriptVerb::WaitLog) return log.contains(c.args[0]);
        qm::SceneObject* o = object(c.args[0]);
        return o && o->activeInHierarchy();
      };
      // Frames go on at their fixed time; a short sleep lets the other threads get on meanwhile.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      // The condition is tested before the first frame, so one that already holds costs no frames.
      while (!held() && !quitting() && std::chrono::steady_clock::now() < deadline) {
        hooks_.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // A quit during the wait is reported as Quit, not as an expectation that failed.
      if (quitting()) return Outcome::Quit;
      // Tested again because the last frame may have met the condition just as the deadline
      // passed.
      if (!held())
        ok = fail(c, script.name(),
                  c.verb == ScriptVerb::WaitLog ? "no log line contains " + jsonQuoted(c.args[0]) + " within 30 s"
                                                : c.args[0] + " was not shown within 30 s");
      break;
    }
    case ScriptVerb::ExpectLog: {
      if (!log.contains(c.args[0])) {
        std::string lastText = log.lastText();
        std::string last = lastText.empty() ? "no log lines" : "last log line " + jsonQuoted(lastText);
        ok = fail(c, script.name(), "no log line contains " + jsonQuoted(c.args[0]) + " (" + last + ")");
      }
      break;
    }
    case ScriptVerb::Transform: {
      qm::SceneObject* o = object(c.args[0]);
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else {
        const qm::Transform& t = o->transform();
        out_ << o->path() << " position=" << vec(t.localPosition()) << " rotation=" << vec(t.localEulerAngles())
             << " scale=" << vec(t.localScale()) << "\n";
        // Flushed so that whoever reads the output sees it while the script is still playing.
        out_.flush();
      }
      break;
    }
    case ScriptVerb::ExpectTransform: {
      qm::SceneObject* o = object(c.args[0]);
      glm::vec3 want(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                     static_cast<float>(c.numbers[2]));
      float tolerance = static_cast<float>(c.numbers[3]);
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (c.args[1] == "rotation") {
        // Compares orientations rather than Euler angles, because different triples can mean the
        // same rotation, as 0 and 360 degrees do.
        glm::quat have = o->transform().localRotation(), expected = qm::eulerToQuat(want);
        // A quaternion and its negative are the same rotation, hence abs. Rounding can push the
        // dot product above 1, where acos gives NaN and the comparison below would pass, hence
        // min. For a quarter turn the dot is 0.7071, acos gives 45 degrees and doubling gives 90.
        // Near zero, float precision resolves only about 0.04 degrees, so a much smaller tolerance
        // means little.
        float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(have, expected)))));
        if (degrees > tolerance)
          ok = fail(c, script.name(),
                    "rotation is " + vec(o->transform().localEulerAngles()) + ", " + std::to_string(degrees) +
                        " degrees away");
      } else {
        glm::vec3 have = c.args[1] == "position" ? o->transform().localPosition() : o->transform().localScale();
        glm::vec3 d = glm::abs(have - want);
        // The axis that is furthest off decides, and a difference equal to the tolerance passes.
        if (std::max({d.x, d.y, d.z}) > tolerance) ok = fail(c, script.name(), c.args[1] + " is " + vec(have));
      }
      break;
    }
    case ScriptVerb::Dump: {
      dump(engine_, out_);
      out_.flush();
      break;
    }
    case ScriptVerb::Screenshot: {
      // play() supplies no default for this hook, so a host without one gets a failed command.
      std::string error = hooks_.screenshot ? hooks_.screenshot(c.args[0]) : "screenshots need the window";
      if (!error.empty()) ok = fail(c, script.name(), error);
      break;
    }
    case ScriptVerb::Quit: return Outcome::Quit;
    }
    // Failure is tested before quitting, so a command that failed while a quit was pending still
    // gives a failed run.
    if (!ok) return Outcome::Failed;
    if (quitting()) return Outcome::Quit;
  }
  return Outcome::Finished;
}

bool ScriptRunner::quitting() {
  // Passes an outside stop on to the application, so both ways of ending look alike to the
  // callers. The quitRequested() test keeps the log line and quit() from being repeated on later
  // calls.
  if (hooks_.stopRequested && hooks_.stopRequested() && !engine_.application.quitRequested()) {
    qm::Log::info("Asked to stop: quitting");
    engine_.application.quit();
  }
  return engine_.application.quitRequested();
}
