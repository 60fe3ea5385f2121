// The topic video a controller (Manager, managerPlain) holds in its `vid` while it plays:
// loaded with its load and end events bound to the controller, let go of (events unbound,
// stopped, unloaded) when it ends, is closed or gives way to another, and shown on the inside
// of a sphere once loaded. A callback that comes after its controller is gone does nothing.
// Main thread only.
#pragma once

#include "media/lib_video.h"
#include "media/video.h"
#include "platform/core/component.h"

#include <memory>
#include <string>

namespace qm {
class Renderer;
}

class HeldVideo {
public:
  // When the video of `file` arrives, `owner` keeps it in its `vid`; its OnLoad then calls
  // `onLoad` and its OnEnd the owner's Vid_OnEnd, both keyed by the owner.
  template <class Owner> static void load(Owner& owner, const std::string& file, void (Owner::*onLoad)()) {
    LibVideo::Instance().LoadVideo(file, [self = qm::WeakRef<Owner>(&owner), onLoad](const std::shared_ptr<Video>& v) {
      Owner* o = self.get();
      if (!o) return;
      o->vid = v;
      v->OnLoad.add(
          [self, onLoad] {
            if (Owner* q = self.get()) (q->*onLoad)();
          },
          o);
      v->OnEnd.add(
          [self] {
            if (Owner* q = self.get()) q->Vid_OnEnd();
          },
          o);
    });
  }
  // Empties `held` first, so the video's own events cannot reach it again.
  static void release(std::shared_ptr<Video>& held, const void* owner);
  // Puts the picture on the sphere's material and plays; nothing when the video was let go of
  // before its picture was ready.
  static void playOn(const std::shared_ptr<Video>& held, qm::Renderer* sphere);
};
