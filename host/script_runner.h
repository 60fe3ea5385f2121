// Plays a parsed script against a running engine. Frames are advanced through the callback the
// host gives (headless: the frame loop at a fixed time; window: a drawn frame). The first failed
// expectation stops the run with a message naming the script line and what was found.
// Main thread only.
#pragma once

#include "host/script.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace qm {
class Engine;
class CapturingLogSink;
} // namespace qm

class ScriptRunner {
public:
  struct Hooks {
    std::function<void()> frame;                               // advance one frame
    std::function<std::string(const std::string&)> screenshot; // empty result: written
    std::function<void(float, float, float, float)> orient;    // the orientation sensor's quaternion
    std::function<std::string(const std::string&)> gaze;       // aim the gaze; empty result: done
    std::function<std::string(const std::string&)> click;      // a window's own pointer click; empty result: pressed
    std::function<void(double)> live; // seconds of frames as an unscripted run paces them; none: wait
    // Whether the run was asked to end from outside (a stop signal); it then ends as after a
    // closed window, between two frames.
    std::function<bool()> stopRequested;
  };

  ScriptRunner(qm::Engine& engine, float frameTime, Hooks hooks, std::ostream& out);
  ~ScriptRunner();

  enum class Outcome { Finished, Quit, Failed };
  Outcome run(const Script& script, const qm::CapturingLogSink& log);
  const std::string& failure() const { return failure_; }

  // The scripted run both hosts share: reads the script ("-": standard input; exit status 2 when
  // it is bad), runs the scene's first frame so that start steps come before the first command,
  // plays it and gives the exit status (0 finished or quit, 1 a failed expectation, described on
  // err). The orientation and gaze hooks default to the sensor stand-in and the gaze aim.
  static int play(const std::string& source, qm::Engine& engine, float frameTime, Hooks hooks, std::ostream& out,
                  std::ostream& err);

  // Every object active in hierarchy, depth-first: its path, and ` text="…"` for a label.
  static void dump(qm::Engine& engine, std::ostream& out);

private:
  bool fail(const ScriptCommand& c, const std::string& script, const std::string& found);
  // Whether the run is to end now: the application quits (a closed window) or a stop was asked.
  bool quitting();

  qm::Engine& engine_;
  float frameTime_;
  Hooks hooks_;
  std::ostream& out_;
  std::string failure_;
};
