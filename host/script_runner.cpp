#include "host/script_runner.h"

#include "host/window/font_set.h"
#include "host/window/layout_check.h"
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

std::string jsonQuoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void dumpBelow(const qm::SceneObject& o, std::ostream& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    out << c->path();
    if (auto* t = c->getComponent<qm::Text>()) out << " text=" << jsonQuoted(t->text);
    out << "\n";
    dumpBelow(*c, out);
  }
}

std::string vec(const glm::vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.3f, %.3f, %.3f]", static_cast<double>(v.x + 0.0f), static_cast<double>(v.y + 0.0f), static_cast<double>(v.z + 0.0f));
  return buf;
}

void collectCameras(const qm::SceneObject& o, std::vector<const qm::Camera*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    for (auto* cam : c->getComponents<qm::Camera>())
      if (cam->enabled) out.push_back(cam);
    collectCameras(*c, out);
  }
}

} // namespace

ScriptRunner::ScriptRunner(qm::Engine& engine, float frameTime, Hooks hooks, std::ostream& out)
    : engine_(engine), frameTime_(frameTime), hooks_(std::move(hooks)), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::dump(qm::Engine& engine, std::ostream& out) { dumpBelow(engine.root(), out); }

bool ScriptRunner::fail(const ScriptCommand& c, const std::string& script, const std::string& found) {
  failure_ = script + ":" + std::to_string(c.line) + ": " + c.source + "\n  failed: " + found;
  return false;
}

ScriptRunner::Outcome ScriptRunner::run(const Script& script, const qm::CapturingLogSink& log) {
  for (const ScriptCommand& c : script.commands()) {
    const std::string& v = c.verb;
    auto object = [&](const std::string& path) { return path.empty() ? nullptr : engine_.find(path); };
    bool ok = true;
    if (v == "frames") {
      for (double i = 0; i < c.numbers[0]; ++i) hooks_.frame();
    } else if (v == "wait") {
      long n = std::lround(std::ceil(c.numbers[0] / frameTime_ - 1e-6));
      for (long i = 0; i < n; ++i) hooks_.frame();
    } else if (v == "click") {
      qm::SceneObject* o = object(c.args[0]);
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
    } else if (v == "key") {
      engine_.input.queueKeyDown(qm::Key::Back);
    } else if (v == "drag") {
      glm::vec2 d(static_cast<float>(c.numbers[0]), c.numbers.size() > 1 ? static_cast<float>(c.numbers[1]) : 0.0f);
      engine_.input.queueDrag({960, 540}, d);
    } else if (v == "swipe") {
      qm::SceneObject* o = object(c.args[0]);
      auto* scroll = o ? o->getComponent<qm::ScrollRect>() : nullptr;
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!o->activeInHierarchy()) ok = fail(c, script.name(), c.args[0] + " is hidden");
      else if (!scroll) ok = fail(c, script.name(), c.args[0] + " has no scroll view");
      else {
        long steps = std::max(1L, std::lround(std::ceil(c.numbers[2] / frameTime_ - 1e-6)));
        glm::vec2 step = glm::vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])) / static_cast<float>(steps);
        qm::WeakRef<qm::ScrollRect> held(scroll);
        scroll->beginDrag({960, 540});
        for (long i = 0; i < steps && held; ++i) {
          held.get()->drag(step);
          hooks_.frame();
        }
        if (auto* s = held.get()) s->endDrag({960, 540});
      }
    } else if (v == "pinch") {
      engine_.input.queuePinch({960, 540}, static_cast<float>(c.numbers[0]));
    } else if (v == "orient") {
      if (!hooks_.orient) ok = fail(c, script.name(), "no orientation sensor in this run");
      else hooks_.orient(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), static_cast<float>(c.numbers[2]),
                         static_cast<float>(c.numbers[3]));
    } else if (v == "gaze") {
      std::string error = hooks_.gaze ? hooks_.gaze(c.args[0]) : "no gaze pointer in this run";
      if (!error.empty()) ok = fail(c, script.name(), error);
    } else if (v == "expect-shown" || v == "expect-hidden") {
      qm::SceneObject* o = object(c.args[0]);
      bool wantShown = v == "expect-shown";
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (o->activeInHierarchy() != wantShown) {
        std::string why = wantShown ? "hidden" : "shown";
        if (wantShown)
          for (const qm::SceneObject* p = o; p && !p->isSceneRoot(); p = p->parent())
            if (!p->activeSelf()) {
              why += " (" + p->path() + " is inactive)";
              break;
            }
        ok = fail(c, script.name(), c.args[0] + " is " + why);
      }
    } else if (v == "expect-text") {
      qm::SceneObject* o = object(c.args[0]);
      auto* t = o ? o->getComponent<qm::Text>() : nullptr;
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!t) ok = fail(c, script.name(), c.args[0] + " has no text label");
      else if (t->text != c.args[1]) ok = fail(c, script.name(), "text is " + jsonQuoted(t->text));
    } else if (v == "expect-in-view") {
      qm::SceneObject* o = object(c.args[0]);
      std::vector<const qm::Camera*> cameras;
      collectCameras(engine_.root(), cameras);
      auto seen = [&](const qm::Camera* cam) { return cam->sees(o->transform().position(), 16.0f / 9.0f); };
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (!o->activeInHierarchy()) ok = fail(c, script.name(), c.args[0] + " is hidden");
      else if (cameras.empty()) ok = fail(c, script.name(), "no camera draws");
      else if (std::none_of(cameras.begin(), cameras.end(), seen)) {
        const qm::SceneObject& first = cameras.front()->gameObject();
        ok = fail(c, script.name(), c.args[0] + " is in no camera's view; " + first.path() + " looks along " +
                                        vec(first.transform().forward()));
      }
    } else if (v == "expect-layout" || v == "layout") {
      if (!fonts_) fonts_ = std::make_unique<FontSet>(engine_.paths.assetsDir);
      if (!fonts_->hasFont()) ok = fail(c, script.name(), "no font to lay texts out with");
      else if (auto faults = LayoutCheck(engine_, *fonts_).faults(); v == "layout") {
        for (const auto& f : faults) out_ << f << "\n";
      } else if (!faults.empty()) {
        std::string list;
        for (const auto& f : faults) list += "\n    " + f;
        ok = fail(c, script.name(), std::to_string(faults.size()) + " layout faults:" + list);
      }
    } else if (v == "wait-log" || v == "wait-shown") {
      auto held = [&] {
        if (v == "wait-log") return log.contains(c.args[0]);
        qm::SceneObject* o = object(c.args[0]);
        return o && o->activeInHierarchy();
      };
      // Frames go on at their fixed time; a short sleep lets the other threads get on meanwhile.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!held() && std::chrono::steady_clock::now() < deadline) {
        hooks_.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!held())
        ok = fail(c, script.name(), v == "wait-log" ? "no log line contains " + jsonQuoted(c.args[0]) + " within 30 s"
                                                    : c.args[0] + " was not shown within 30 s");
    } else if (v == "expect-log") {
      if (!log.contains(c.args[0])) {
        auto lines = log.texts();
        std::string last = lines.empty() ? "no log lines" : "last log line " + jsonQuoted(lines.back());
        ok = fail(c, script.name(), "no log line contains " + jsonQuoted(c.args[0]) + " (" + last + ")");
      }
    } else if (v == "transform") {
      qm::SceneObject* o = object(c.args[0]);
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else {
        const qm::Transform& t = o->transform();
        out_ << o->path() << " position=" << vec(t.localPosition) << " rotation=" << vec(t.localEulerAngles())
             << " scale=" << vec(t.localScale) << "\n";
        out_.flush();
      }
    } else if (v == "expect-transform") {
      qm::SceneObject* o = object(c.args[0]);
      glm::vec3 want(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), static_cast<float>(c.numbers[2]));
      float tolerance = static_cast<float>(c.numbers[3]);
      if (!o) ok = fail(c, script.name(), "no object at " + c.args[0]);
      else if (c.args[1] == "rotation") {
        glm::quat have = o->transform().localRotation, expected = qm::eulerToQuat(want);
        float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(have, expected)))));
        if (degrees > tolerance)
          ok = fail(c, script.name(), "rotation is " + vec(o->transform().localEulerAngles()) + ", " + std::to_string(degrees) + " degrees away");
      } else {
        glm::vec3 have = c.args[1] == "position" ? o->transform().localPosition : o->transform().localScale;
        glm::vec3 d = glm::abs(have - want);
        if (std::max({d.x, d.y, d.z}) > tolerance) ok = fail(c, script.name(), c.args[1] + " is " + vec(have));
      }
    } else if (v == "dump") {
      dump(engine_, out_);
      out_.flush();
    } else if (v == "screenshot") {
      std::string error = hooks_.screenshot ? hooks_.screenshot(c.args[0]) : "screenshots need the window";
      if (!error.empty()) ok = fail(c, script.name(), error);
    } else if (v == "quit") {
      return Outcome::Quit;
    }
    if (!ok) return Outcome::Failed;
    if (engine_.application.quitRequested()) return Outcome::Quit;
  }
  return Outcome::Finished;
}
