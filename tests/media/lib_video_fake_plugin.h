// A stand-in for the video player plugin: answers every method of the plugin's call table and
// records each call in order as "Method(arg, ...)", so a test reads exactly what the bridge
// asked for. Ids come from CreateVideo counting up from firstId; IsPlaying answers from
// `playing`. Registered under the plugin's Java class for as long as the object lives.
#pragma once

#include "media/lib_video.h"

#include "platform/java/java_bridge.h"
#include "platform/java/java_object.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeVideoPlugin : public qm::JavaObject {
public:
  std::vector<std::string> calls;
  int32_t nextId = 1;
  std::set<int32_t> playing;
  int32_t width = 4096, height = 2048;
  int32_t textureName = 77;

  FakeVideoPlugin() : qm::JavaObject(LibVideo::kPluginClass) {
    method("CreateVideo", [this](const qm::JavaArgs& a) { return record("CreateVideo", a, qm::JavaValue(nextId++)); });
    for (const char* m :
         {"Load", "Unload", "Setup", "Play", "Pause", "Stop", "Seek", "SetVolume", "Mute", "SetVelocity"})
      method(m, [this, m](const qm::JavaArgs& a) { return record(m, a, {}); });
    method("IsPlaying", [this](const qm::JavaArgs& a) {
      return record("IsPlaying", a, qm::JavaValue(playing.count(a.at(0).asInt()) > 0));
    });
    method("GetWidth", [this](const qm::JavaArgs& a) { return record("GetWidth", a, qm::JavaValue(width)); });
    method("GetHeight", [this](const qm::JavaArgs& a) { return record("GetHeight", a, qm::JavaValue(height)); });
    method("UpdateTexture",
           [this](const qm::JavaArgs& a) { return record("UpdateTexture", a, qm::JavaValue(textureName)); });
    for (const char* m : {"GetTotalTime", "GetCurrentTime", "GetVolume", "GetVelocity"})
      method(m, [this, m](const qm::JavaArgs& a) { return record(m, a, qm::JavaValue(1.5f)); });
  }

  // Registers a fresh fake as the plugin class; the bridge hands it out through getInstance.
  static std::shared_ptr<FakeVideoPlugin> install() {
    auto plugin = std::make_shared<FakeVideoPlugin>();
    qm::JavaBridge::global().registerSingleton(LibVideo::kPluginClass, [plugin] { return plugin; });
    return plugin;
  }

  size_t count(const std::string& prefix) const {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
  }
  // The calls other than the per-frame texture refresh.
  std::vector<std::string> withoutRefresh() const {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (!c.starts_with("UpdateTexture")) out.push_back(c);
    return out;
  }

private:
  qm::JavaValue record(const std::string& name, const qm::JavaArgs& args, qm::JavaValue result) {
    std::string line = name + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i].toString();
    calls.push_back(line + ")");
    return result;
  }
};
