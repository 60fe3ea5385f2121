/*
 * Turns the arguments of a plain `quillmere` run into a HostOptions and holds the two texts that
 * describe them. parse() walks the list once from the left, storing what each option gives, and
 * the first argument it cannot accept ends the walk with a UsageError. main() catches that, prints
 * the message and then usage() on standard error, and exits with 2. The fetch, push, po and
 * picture commands are picked by main() from the first argument before parse() runs, so here they
 * appear only in the texts.
 */
#include "host/host_options.h"

#include "host/settings_manual.h"

#include <cmath>
#include <cstdlib>

// The short form, shown after the message for a bad command line. The pieces are joined into one
// literal at compile time, so the pointer stays valid for the whole run and the caller frees
// nothing. main() adds no line break of its own, so the last piece has to end with one.
const char* HostOptions::usage() {
  return "usage: quillmere [--headless] [--scene FILE] [--script FILE|-] [--frames N] [--frame-time S]\n"
         "                 [--data-dir DIR] [--config-dir DIR] [--cache-dir DIR] [--package-dir DIR] [--assets-dir "
         "DIR]\n"
         "                 [--content-url URL] [--ca-file FILE [--ca-native]] [--language CODE] [--offline]\n"
         "                 [--seed N] [--set KEY=VALUE]... [-v]\n"
         "       quillmere fetch [--ca-file FILE [--ca-native]] [-v] URL [OUT]\n"
         "       quillmere fetch [--ca-file FILE [--ca-native]] [-v] --output-dir DIR URL...\n"
         "       quillmere push send (--all | --device TOKEN...) MESSAGE [--info JSON] [OPTION]...\n"
         "       quillmere push devices [OPTION]...\n"
         "       quillmere po FILE\n"
         "       quillmere picture FILE\n"
         "       quillmere --help | --version\n";
}

// Laid out for help2man: "Usage:" lines become the synopsis, indented "-x, --xx" lines the
// options, a heading line ending in ':' a section of its own.
std::string HostOptions::help() {
  // Two raw literals with SettingsManual::text() between them. Such a literal ends at the first
  // closing parenthesis directly followed by a double quote, so the manual may contain a quote and
  // then a parenthesis, as after "Main Camera", but not the reverse order. The text begins right
  // after the opening because a break there would put an empty line before "Usage:", while the
  // second literal begins with a break to part the settings from the exit codes. Nothing ties this
  // text to parse(): a new option has to be added there, in usage() and here.
  return R"(Usage: quillmere [OPTION]...
  or:  quillmere fetch [--ca-file FILE [--ca-native]] [-v] URL [OUT]
  or:  quillmere fetch [--ca-file FILE [--ca-native]] [-v] --output-dir DIR URL...
  or:  quillmere push send (--all | --device TOKEN...) MESSAGE [--info JSON] [OPTION]...
  or:  quillmere push devices [OPTION]...
  or:  quillmere po FILE
  or:  quillmere picture FILE
A primary-school science application, in Spanish by default and in English: six topics as
interactive scenes, 360 degree panorama pictures and 360 degree videos, and a quiz. Opens the
default scene in a window; with --headless, or when there is no display, runs it without one at
a fixed frame time, driven by a script. Videos and pictures are downloaded once from the content
server and kept.
'quillmere po FILE' prints what a translation file of the interface framework holds as a JSON
object (message id to translation) and each entry it refuses as a warning naming the line; exit
status 0 when read, 1 when FILE cannot be read, 2 for a bad command line.
'quillmere picture FILE' opens a picture as the application opens a stored panorama and prints
its size and pixel format ("FILE: 4096x2048 RGB"): a check that the content server's pictures
can be shown. Exit status 0 when it can, 1 when FILE cannot be read or the application would
show its placeholder instead (not a picture, damaged, or larger than the built-in limit), 2 for
a bad command line.

Options:
      --headless          run without a window
      --scene FILE        the scene to open (default: scenes/main.json in the assets)
      --script FILE       play the commands of FILE ('-': standard input), then exit
      --frames N          stop after N frames (headless without a script: 600)
      --frame-time S      seconds of one headless frame, above 0 and at most 1 (1/60)
      --seed N            seed of the random generator, for repeatable runs
      --data-dir DIR      private storage: downloads, the quiz's working copy
      --config-dir DIR    stored settings (settings.json)
      --cache-dir DIR     temporary cache
      --package-dir DIR   the read-only package content (the quiz database)
      --assets-dir DIR    scenes, templates, pictures and sounds
      --content-url URL   content base URL for this run (the ContentBaseUrl setting)
      --ca-file FILE      trust these certificate authorities (PEM) in place of the system's,
                          as curl's --cacert does
      --ca-native         with --ca-file, trust the system's authorities as well
      --language CODE     device language, e.g. es or en
      --offline           behave as if no network were reachable: no connection is made
      --set KEY=VALUE     set a setting for this run only; may be repeated
  -v, --verbose           log information lines, not only warnings and errors
  -h, --help              print this help and exit
      --version           print the version and exit

In the window:
  A left click or tap presses what is under the pointer; a left drag is a finger (it turns a
  panorama or video, and scrolls a list); Ctrl+wheel or a trackpad pinch zooms. Arrow keys and
  a right drag turn the view as turning the device would; in the headset mode a left drag does
  too. Escape or Backspace is the back key: in the headset mode it ends the stereo view on the
  touch mode's main menu. Tab and Shift+Tab move a focus through the buttons, Enter or Space
  presses the focused one.

Fetch command:
  quillmere fetch downloads URL over HTTP or HTTPS with the application's own client (the same
  certificate and host-name checks), into OUT (through OUT.part, renamed once whole) with a
  progress bar, or to standard output. An OUT that exists and is not a regular file (a device
  such as /dev/null, a FIFO) is written in place once the body is whole, never replaced; a
  folder is refused. With --output-dir it downloads every URL at once, each
  into DIR under the last segment of its path. It prints each status line on standard error;
  -v adds the response headers. It exits 0 when every body arrived whole with a status below
  400, 1 when a request failed, a status is 400 or more or a body cannot be known whole, 2 for
  bad arguments.

Push command:
  quillmere push sends notifications through the push service (an MQTT broker) to the devices
  that have registered with it, as a teacher or an operator does; see
  /usr/share/doc/quillmere/push.md. 'push send --all MESSAGE' sends to every device,
  'push send --device TOKEN MESSAGE' to the device with that token (the option may be given
  several times), 'push devices' lists each registered device's token and data, one a line.
  A notification is the JSON object {"message": MESSAGE, "info": JSON}. 'push --help',
  'push send --help' and 'push devices --help' print their usage.
    --all               send to every device (published to the broker with QoS 1)
    --device TOKEN      send to this device (32 hexadecimal digits, from push devices); repeat
                        it for several devices
    --info JSON         a JSON object sent with the message
    --credentials FILE  the sender's credentials file (below)
    --broker URL        the broker, mqtt://HOST[:PORT] or mqtts://HOST[:PORT], in place of
                        the credentials file's
    --ca-file FILE      trust this certificate authority (PEM) for mqtts, in place of the
                        credentials file's
    --app-key KEY       the application key naming the topics (default the PushAppKey
                        setting's default)
    --timeout SECONDS   each wait on the broker, from 1 to 3600 (10)
  The credentials file is the sender's login, made by tools/push_broker.sh and readable by
  its owner only: a JSON object {"broker": URL, "username": NAME, "password": PASSWORD,
  "caFile": FILE}, caFile optional. It is --credentials FILE, else $QM_PUSH_CREDENTIALS, else
  $XDG_CONFIG_HOME/quillmere/push-sender.json (~/.config/quillmere/push-sender.json). Exit
  status 0 when sent or listed, 1 when the broker cannot be reached, refuses the login or the
  notification, or holds no session for a device named (not delivered), 2 for bad arguments.

Script language:
  A script holds one command a line; a line starting with '#' is a comment. PATH is an object
  path such as /Canvas/Plain/MainMenu. PATH and TEXT may be written as JSON strings, in double
  quotes with JSON escapes ("Main Camera"); an unquoted TEXT is the rest of the line. Every
  line is checked before the first one runs; the scene's first frame runs before the first
  command.
    frames N            advance N frames
    wait S              advance S seconds of frames
    sleep S             let S seconds of wall-clock time pass without frames (work on
                        other threads goes on meanwhile)
    click PATH          press the button at PATH (fails when it is missing, hidden or not
                        interactable)
    key back            the back key goes down on the next frame
    gaze PATH           aim the headset gaze at the object's collider
    orient X Y Z W      set the orientation sensor's quaternion
    drag DX [DY]        a one-finger drag, in pixels
    pinch D             a change of the distance between two fingers, in pixels
    expect-shown PATH   expect the object at PATH to be shown (active, with every parent)
    expect-hidden PATH  expect the object at PATH to be hidden (it must exist)
    expect-text PATH TEXT
                        expect the text label at PATH to read TEXT
    expect-log TEXT     expect a log line written since the script began to contain TEXT
    wait-log TEXT       run frames until a log line contains TEXT, for work other threads
                        finish (downloads, decoders); fails after 30 seconds
    dump                print every shown object, depth-first: its path, and for a text
                        label text="..." (JSON string escapes)
    screenshot FILE     write the current frame as a PNG
    quit                end the run; the commands after it do not run

Settings:
  A setting is looked up on the command line (--set KEY=VALUE, --content-url) first, then in
  the user's stored settings, then in the site settings an administrator writes for every user,
  then the built-in default. A site settings file is a JSON object, for example
  {"ContentBaseUrl": "https://school.example/quillmere360/"}. The settings:
)" + SettingsManual::text() +
         R"(
Exit status:
    0                   the run ended: the window was closed, the headless run or the
                        script ended (or SIGTERM or SIGINT ended it, as a closed window),
                        and every expectation held
    1                   an expectation failed; the message names the script line and
                        what was found; or another quillmere runs with the same data
                        folder ("Quillmere 360 is already running with DIR", in a
                        dialog too when a window was asked for)
    2                   a bad command line, scene or script; the message names the file
                        and the place

Files:
    PREFIX/share/quillmere/assets
                        scenes, templates, pictures and sounds
    PREFIX/share/quillmere/package
                        the package content: the quiz database quillmere_quiz.db
    PREFIX/lib/quillmere
                        native plugin modules
    /usr/lib/*/espeak-ng-data
                        the voices texts are read aloud with (Debian package espeak-ng-data;
                        libespeak-ng is opened by the first text read aloud)
    ~/.local/share/quillmere360
                        private storage: downloaded videos and pictures, the quiz's
                        working copy with the answers marked ($XDG_DATA_HOME/quillmere360);
                        its quillmere.lock keeps a second run off the folder
    ~/.config/quillmere360/settings.json
                        stored settings ($XDG_CONFIG_HOME/quillmere360)
    ~/.cache/quillmere360
                        temporary cache ($XDG_CACHE_HOME/quillmere360)
    /etc/xdg/quillmere360/settings.json
                        site settings ($XDG_CONFIG_DIRS/quillmere360/settings.json; the
                        first folder of the list that sets a key wins)
  PREFIX is the folder above the one holding the quillmere executable (/usr for the Debian
  package), so an installed copy may be moved. A copy in its build tree uses the source
  tree's assets and the build's package content and modules.

Environment:
    XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME
                        the per-user folders named under Files
    XDG_CONFIG_DIRS     the folders searched for site settings (default /etc/xdg)
    DISPLAY             the display the window opens on; without one the run is headless
    QM_PUSH_CREDENTIALS
                        the push sender's credentials file (see Push command)
)";
}

// Fields of options that are not given keep the defaults of HostOptions, so an empty path cannot
// be told from one left out, and finding the real folder is up to the code that uses the result. A
// repeated option overwrites its earlier value; --set is the exception and adds up. Options are
// not checked against each other here.
HostOptions HostOptions::parse(const std::vector<std::string>& args) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    // This reference stays on the option's name even after value() has moved i on, because args is
    // never changed. That is how the messages below can name the option, as in "--frames needs a
    // number, got ten".
    const std::string& a = args[i];
    // Takes the argument after the option and steps i onto it, so that the loop's own ++i
    // continues behind it: with --seed at index 0 and 7 at index 1, i becomes 1 and the walk
    // resumes at 2. Call it once for an option, since a second call would swallow the next
    // argument. The argument is taken whatever it looks like, which lets --script accept "-".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    // Converts a whole argument to a finite double or throws. The callers add their own range
    // checks and may rely on never seeing an infinity or NaN.
    auto number = [&](const std::string& text) {
      char* end = nullptr;
      double d = std::strtod(text.c_str(), &end);
      // strtod stops at the first character it cannot use, so the text is a number only if end has
      // reached the terminating zero: "1.5x" leaves end on the x and is refused. Empty text would
      // pass that test and count as 0, hence its own check. "inf", "nan" and an overflowing
      // "1e999" are read in full and are caught by isfinite.
      if (text.empty() || *end || !std::isfinite(d)) throw UsageError(a + " needs a number, got " + text);
      return d;
    };
    // Each name is compared with the whole argument, so a value has to follow as an argument of
    // its own: "--scene=FILE" matches no branch and ends as an unknown option. Flags such as this
    // one must not call value(), or they would swallow the option behind them.
    if (a == "--headless") o.headless = true;
    else if (a == "-v" || a == "--verbose") o.verbose = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--scene") o.scene = value();
    else if (a == "--script") o.script = value();
    else if (a == "--data-dir") o.dataDir = value();
    else if (a == "--config-dir") o.configDir = value();
    else if (a == "--cache-dir") o.cacheDir = value();
    else if (a == "--package-dir") o.packageDir = value();
    else if (a == "--assets-dir") o.assetsDir = value();
    else if (a == "--content-url") o.contentUrl = value();
    else if (a == "--ca-file") o.caFile = value();
    else if (a == "--ca-native") o.caNative = true;
    else if (a == "--language") o.language = value();
    else if (a == "--frame-time") {
      double t = number(value());
      // The lower bound is open and the upper one closed: 0 is refused, 1 is accepted. The range
      // is tested on the double, before it is narrowed to the float field.
      if (t <= 0 || t > 1) throw UsageError("--frame-time must be in (0, 1] seconds");
      o.frameTime = static_cast<float>(t);
    } else if (a == "--frames") {
      double n = number(value());
      // Comparing with the floor finds fractions: 2.5 has the floor 2 and is refused. Because the
      // text went through strtod, other spellings of a whole number pass too, so "1e3" means 1000
      // frames.
      if (n < 0 || n != std::floor(n)) throw UsageError("--frames needs a whole number");
      // 0 is accepted and is also the default, so --frames 0 has the same effect as leaving the
      // option out. main() relies on the field too: a value other than 0 counts as a scripted run,
      // for which no dialog is opened when the data folder is taken.
      o.maxFrames = static_cast<int>(n);
    } else if (a == "--seed") {
      double n = number(value());
      if (n < 0 || n != std::floor(n)) throw UsageError("--seed needs a whole number");
      // The field is an optional, so an explicit --seed 0 sets a seed and stays distinct from a
      // run without the option.
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--set") {
      const std::string& kv = value();
      auto eq = kv.find('=');
      // The key must have at least one character, so "=x" is refused just like a text without an
      // equals sign. An empty value is allowed: "KEY=" stores KEY with an empty string.
      if (eq == std::string::npos || eq == 0) throw UsageError("--set needs KEY=VALUE, got " + kv);
      // The split is at the first equals sign, so a value may contain more of them: "KEY=a=b"
      // gives KEY and "a=b". Pairs are kept in the order given, and a key given twice is stored
      // twice. Whether a key is a known setting is not checked here.
      o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (a == "-h" || a == "--help") {
      // Only recorded, and the walk goes on, so a bad argument after --help still throws and the
      // user gets the error and the usage text instead of the manual.
      o.showHelp = true;
    } else if (a == "--version") {
      // main() looks at showHelp before this flag, so with both given the manual is printed. It
      // acts on both before it takes hold of the data folder, so they work while another run has
      // that folder.
      o.showVersion = true;
    } else {
      // Plain words end here as well, since this command line has no positional arguments. A
      // command name is recognised only in first place: in "--headless fetch" the word fetch is
      // reported as an unknown option.
      throw UsageError("unknown option " + a);
    }
  }
  return o;
}
