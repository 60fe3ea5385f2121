// The host's script language, one command a line ("#" starts a comment):
//   frames N | wait S | sleep S | live S | click PATH | key back | gaze PATH | orient X Y Z W | drag DX [DY] |
//   pinch D | expect-shown PATH | expect-hidden PATH | expect-text PATH TEXT | expect-log TEXT |
//   wait-log TEXT | wait-shown PATH | expect-in-view PATH | expect-layout | layout | dump | screenshot FILE | quit |
//   transform PATH | expect-transform PATH position|rotation|scale X Y Z [TOLERANCE] |
//   swipe PATH DX DY S
// swipe drags the scroll view at PATH by (DX, DY) evenly over S seconds of frames, then lets go.
// transform prints the object's local position, rotation (Euler degrees) and scale;
// expect-transform compares one of them: position and scale per axis (tolerance 0.01 unless
// given), rotation by the angle between the two orientations in degrees (tolerance 0.5).
// expect-in-view holds when the object's position lies inside the view of a camera that draws
// (shown and enabled), for a 16:9 screen. expect-layout holds when every shown text fits its box
// and keeps clear of its panel's edges, and no text or button lies over another or off the
// screen, laid out at 1920×1080 (LayoutCheck); it fails listing every fault. layout prints the
// faults, one a line, and goes on.
// sleep lets S seconds of wall-clock time pass without frames, so that samples of work on other
// threads (a download's label) are spread over its time however fast frames run.
// live runs S seconds of wall-clock time as an unscripted window does (frames at the display's
// rate, the real time between them, frames that look as the one on screen not drawn), for
// measuring what a user's session costs; headless it is wait S.
// wait-log runs frames until a log line contains TEXT, for work that other threads finish
// (downloads, decoders); it fails after 30 seconds of wall-clock time. wait-shown does the same
// until the object at PATH is shown (a picture loaded on a worker).
// PATH and TEXT may be written as JSON strings ("Main Camera", "a\nb"); an unquoted TEXT is the
// rest of the line. parse() checks every line before anything runs and throws ScriptError
// naming the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ScriptVerb {
  Frames,
  Wait,
  Sleep,
  Live,
  Click,
  Key,
  Gaze,
  Orient,
  Drag,
  Pinch,
  ExpectShown,
  ExpectHidden,
  ExpectText,
  ExpectLog,
  WaitLog,
  WaitShown,
  ExpectInView,
  ExpectLayout,
  Layout,
  Transform,
  ExpectTransform,
  Dump,
  Screenshot,
  Quit,
  Swipe
};

struct ScriptCommand {
  int line = 0;
  std::string source; // the line as written
  ScriptVerb verb = ScriptVerb::Dump;
  std::vector<std::string> args;
  std::vector<double> numbers; // the numeric arguments, checked
};

class Script {
public:
  static Script parse(const std::string& text, const std::string& name);
  // Reads a script file ("-": standard input) and parses it; ScriptError when unreadable.
  static Script load(const std::string& source);
  const std::string& name() const { return name_; }
  const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
  std::string name_;
  std::vector<ScriptCommand> commands_;
};
