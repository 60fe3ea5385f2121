// Every place with a speaker button, played headless over the default scene in Spanish and in
// English: each tap (or gaze, in the headset mode) logs "speak (xx): TEXT" once, in the screen's
// language, and TEXT is what the screen shows at that moment (read back from the script's `dump`
// after each tap: the heading first, then the shown texts, line breaks as spaces). The setting
// ReadAloud, chosen in the settings screen, reads texts as they open and is kept for the next
// start; Speech=off keeps every tap silent with one warning.
#include "platform/speech/speech_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// One tap and the texts it must read aloud. The stages of a place run in a single script, so each
// starts from the screen the one before left; empty `steps` taps at once. The tap's command is
// appended straight to `steps`, so non-empty `steps` must end in a line break.
struct Stage {
  std::string steps;              // script lines before the tap
  std::string speaker;            // the SpeakButton tapped (gazed in the headset mode)
  // The order is the order of speech. A path may be hidden at the tap if a dump of an earlier
  // stage in the same place showed it.
  std::vector<std::string> texts; // the Text objects it reads, in order
  // Turns the tap's "click" into "gaze" and adds a wait before the dump.
  bool gaze = false;
};

// Stages that share one run of the host; `name` only labels failures.
struct Place {
  const char* name;
  std::vector<Stage> stages;
};

const std::string kTouch = "click /FirstMenu/TouchModeButton\nframes 1\n";
const std::string kBanner = "/PlainMenu/Panorama/Banners/Earth2Banner";
const std::string kVideoBanner = "/PlainMenu/VideoEarth/Banners/EarthVideoBanner1";
const std::string kSaturn = "/PlainMenu/SolarSystem/Descriptions/SaturnDescription";
const std::string kQuiz = "/PlainMenu/Canvas/Quiz";
const std::string kGreetings = "/PlainMenu/Canvas/Settings/Greetings";
const std::string kVrSaturn = "/VRMenu/SolarSystem/UI/Descriptions/SaturnDescription";
// The parent of the shared OrganName and OrganDescription, not a panel of one organ as `kVrSaturn`
// is of one planet.
const std::string kVrOrgan = "/VRMenu/HumanBody/UI";

// Built on the first call and kept for the whole process, so the returned reference stays valid.
const std::vector<Place>& places() {
  static const std::vector<Place> all = {
      {"panorama banner",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/EarthButton\nclick /PlainMenu/MenuEarth/GalleryButton\n"
                  "click /PlainMenu/MenuEarth/Gallery/Picture1\nwait-log Picture shown: Earth2\nframes 1\n",
         kBanner + "/SpeakButton",
         {kBanner + "/Title"}},
        // Opened: the title (now hidden) and then the description.
        {"click " + kBanner + "/OpenButton\nframes 1\n",
         kBanner + "/SpeakButton",
         {kBanner + "/Title", kBanner + "/Description/Text"}}}},
      {"video banner",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/EarthButton\nclick /PlainMenu/MenuEarth/VideoButton\n"
                  "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\nwait-log Onload 1\nwait 6\n",
         kVideoBanner + "/SpeakButton",
         {kVideoBanner + "/Title"}},
        {"click " + kVideoBanner + "/OpenButton\nframes 1\n",
         kVideoBanner + "/SpeakButton",
         {kVideoBanner + "/Title", kVideoBanner + "/Description/Text"}}}},
      {"organ description",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/HumanBodyButton\nwait 1\n"
                  "click /PlainMenu/HumanBody/Arrows/StomachArrow\nwait 2\n",
         "/PlainMenu/HumanBody/UI/SpeakButton",
         {"/PlainMenu/HumanBody/UI/OrganName", "/PlainMenu/HumanBody/UI/OrganDescription"}}}},
      {"planet description",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/PlanetsButton\nframes 2\n"
                  "click /PlainMenu/SolarSystem/Bodies/SaturnPivot/Saturn\nframes 2\n",
         kSaturn + "/SpeakButton",
         {kSaturn + "/Title", kSaturn + "/Text"}}}},
      {"quiz question and its answers",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/QuizButton\nframes 1\nclick " + kQuiz +
             "/SelectQuizContainer/Unit1\nframes 1\n",
         kQuiz + "/SpeakButton",
         {kQuiz + "/Question"}},
        {"", kQuiz + "/SelectAnswerContainer/Answer1/SpeakButton", {kQuiz + "/SelectAnswerContainer/Answer1"}},
        {"", kQuiz + "/SelectAnswerContainer/Answer2/SpeakButton", {kQuiz + "/SelectAnswerContainer/Answer2"}},
        {"", kQuiz + "/SelectAnswerContainer/Answer3/SpeakButton", {kQuiz + "/SelectAnswerContainer/Answer3"}}}},
      {"greeting panel",
       {{kTouch + "click /PlainMenu/Canvas/MainMenu/SettingsButton\n"
                  "click /PlainMenu/Canvas/Settings/MainSettings/GreetingsButton\nframes 1\n",
         kGreetings + "/SpeakButton",
         {kGreetings + "/Title", kGreetings + "/Message"}}}},
      {"headset planet description",
       {{"click /FirstMenu/HeadsetModeButton\nframes 1\ngaze /VRMenu/MainMenu/OpenPlanetsButton\nwait 2.2\n"
         "gaze /VRMenu/SolarSystem/UI/Buttons/SaturnDescriptionButton\nwait 2.2\n",
         kVrSaturn + "/SpeakButton",
         {kVrSaturn + "/Title", kVrSaturn + "/Text"},
         true}}},
      {"headset organ description",
       {{"click /FirstMenu/HeadsetModeButton\nframes 1\ngaze /VRMenu/MainMenu/OpenHumanBodyButton\nwait 2.2\n"
         "gaze /VRMenu/HumanBody/Arrows/StomachArrow\nwait 2.2\n",
         kVrOrgan + "/SpeakButton",
         {kVrOrgan + "/OrganName", kVrOrgan + "/OrganDescription"},
         true}}},
  };
  return all;
}

// Googletest makes a new fixture for each test, so runs within a test share data, config and cache
// directories, while separate tests do not.
class SpeechPlaces : public ::testing::Test {
protected:
  // `dir` is declared further down but is built before this body runs. The data directory must
  // exist before the copy, as copy_file does not create it. With Earth2 stored, the gallery steps
  // can show it offline.
  SpeechPlaces() {
    std::filesystem::create_directories(dir / "data");
    std::filesystem::copy_file(std::filesystem::path(QM_SOURCE_DIR) / "tests/host/tiny_panorama.jpeg",
                               dir / "data" / "Earth2.jpeg");
  }
  // Starts a new process on each call but with the same directories, so a setting stored by one
  // run is there for the next. The script file is overwritten each time; `extra` goes after the
  // fixed arguments.
  qmtest::CommandResult run(const std::string& script, std::vector<std::string> extra = {}) {
    const auto file = dir / "run.script";
    qmtest::writeFile(file, script);
    std::vector<std::string> argv = {QM_HOST_EXE,
                                     "--headless",
                                     "-v",
                                     "--script",
                                     file.string(),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--config-dir",
                                     (dir / "config").string(),
                                     "--cache-dir",
                                     (dir / "cache").string(),
                                     "--offline"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return qmtest::runCommand(argv);
  }
  // The "speak (...)" lines of a run's log, in order.
  static std::vector<std::string> spoken(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    // Cuts each line from "speak (" on, so a log prefix does not matter to the callers, which
    // compare whole lines or their beginnings.
    for (std::string line; std::getline(in, line);)
      if (auto at = line.find("speak ("); at != std::string::npos) lines.push_back(line.substr(at));
    return lines;
  }
  // Each dump's shown texts by path (a dump starts at the scene's first object, /App).
  static std::vector<std::map<std::string, std::string>> dumps(const std::string& out) {
    std::vector<std::map<std::string, std::string>> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      // Only a line that is exactly "/App" opens a new dump; text lines before the first one are
      // skipped below, since there is no map to put them in.
      if (line == "/App") all.emplace_back();
      const auto at = line.find(" text=");
      if (all.empty() || line.empty() || line[0] != '/' || at == std::string::npos) continue;
      // The value is a JSON string, so escaped line breaks and quotes are decoded. In
      // `/FirstMenu/TouchModeButton/Label text="Modo táctil"`, `at` is 32: the first 32 characters
      // are the path, and the value starts 6 further on, at 38. Anything but one JSON string there
      // throws and fails the test.
      all.back()[line.substr(0, at)] = nlohmann::json::parse(line.substr(at + 6)).get<std::string>();
    }
    return all;
  }
  qmtest::TempDir dir;
};

// One run for each place and language. The expected speech is built from what the same run dumped,
// so changing a text's wording in the scene needs no change here.
TEST_F(SpeechPlaces, EachSpeakerReadsTheScreensTextInTheScreensLanguage) {
  // The video panel needs a stored video long enough for its first banner's window (5 to 20 s).
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=128x64:rate=5:duration=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  (dir / "data" / "VideoEarth.mp4").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  for (const char* language : {"ES", "EN"}) {
    // `language` is a char pointer; wrapping "EN" in a string compares the text and not the
    // addresses.
    const std::string code = language == std::string("EN") ? "en" : "es";
    for (const Place& place : places()) {
      SCOPED_TRACE(std::string(place.name) + " in " + language);
      std::string script;
      // The dump comes right after the tap, so it holds the texts of that moment. The second quiz
      // stage has no steps and gives just "click
      // /PlainMenu/Canvas/Quiz/SelectAnswerContainer/Answer1/SpeakButton" and "dump"; a gaze gets
      // the same 2.2 s as the gazes in the steps.
      for (const Stage& s : place.stages)
        script += s.steps + (s.gaze ? "gaze " : "click ") + s.speaker + "\n" + (s.gaze ? "wait 2.2\n" : "") + "dump\n";
      auto r = run(script, {"--set", std::string("Language=") + language});
      // A failed ASSERT leaves the whole test, so the places and languages after it are not tried.
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const auto lines = spoken(r.err);
      const auto shown = dumps(r.out);
      // One line per stage: a speaker that reads twice, or a step that speaks by itself, fails
      // here. The two size checks also keep `lines[k]` and `shown[k]` in range below.
      ASSERT_EQ(lines.size(), place.stages.size()) << r.err;
      ASSERT_EQ(shown.size(), place.stages.size());
      std::map<std::string, std::string> known; // texts as last seen, for a heading hidden since
      for (size_t k = 0; k < place.stages.size(); ++k) {
        // Newer dumps overwrite, but nothing is removed. For the opened panorama banner, Title
        // comes from the first dump and Description/Text from the second.
        for (const auto& [path, text] : shown[k]) known[path] = text;
        std::string expected;
        for (const std::string& path : place.stages[k].texts) {
          // Checked before `known[path]`, which would add an empty text for a missing path.
          ASSERT_TRUE(known.count(path)) << path << " was never shown";
          ASSERT_FALSE(known[path].empty()) << path;
          // Texts are joined by a line break, which `oneLine` then turns into a space: "Mountains"
          // and "Mountains are large…" become "Mountains Mountains are large…".
          expected += (expected.empty() ? "" : "\n") + known[path];
        }
        EXPECT_EQ(lines[k], "speak (" + code + "): " + qm::SpeechText::oneLine(expected));
      }
    }
  }
}

// Three runs over one config directory: the default, the choice, and a start that finds it stored.
// Their order matters, as the first must run before anything is chosen.
TEST_F(SpeechPlaces, ReadAloudChosenInTheSettingsReadsTextsAsTheyOpenAndIsKept) {
  const std::string toSettings = kTouch + "click /PlainMenu/Canvas/MainMenu/SettingsButton\nframes 1\n";
  auto first = run(toSettings + "expect-text /PlainMenu/Canvas/Settings/MainSettings/ReadAloudToggle/Label "
                                "Leer los textos en voz alta al abrirlos\n"
                                "click /PlainMenu/Canvas/Settings/MainSettings/GreetingsButton\nframes 2\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(spoken(first.err).empty()) << "off unless chosen";

  // The toggle is clicked before the greeting panel opens, because opening is what triggers the
  // reading. A single spoken line also shows that the toggle itself reads nothing.
  auto second = run(toSettings + "click /PlainMenu/Canvas/Settings/MainSettings/ReadAloudToggle\n"
                                 "click /PlainMenu/Canvas/Settings/MainSettings/GreetingsButton\nframes 2\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  ASSERT_EQ(spoken(second.err).size(), 1u) << second.err;
  // Searching backwards from position 0 can match only at the start, so a result of 0 means
  // "begins with".
  EXPECT_EQ(spoken(second.err)[0].rfind("speak (es): ¡Hola, pequeños científicos! Gracias", 0), 0u);
  auto stored = nlohmann::json::parse(qmtest::readFile(dir / "config" / "settings.json"));
  // A missing key would come back as null here and fail the comparison.
  EXPECT_EQ(stored["ReadAloud"], 1);

  // The next start, in English: a banner reads itself when opened, not while merely shown closed.
  auto third = run(kTouch +
                       "click /PlainMenu/Canvas/MainMenu/EarthButton\nclick /PlainMenu/MenuEarth/GalleryButton\n"
                       "click /PlainMenu/MenuEarth/Gallery/Picture1\nwait-log Picture shown: Earth2\nframes 2\n"
                       "click " +
                       kBanner + "/OpenButton\nframes 2\n",
                   {"--set", "Language=EN"});
  ASSERT_EQ(third.exitCode, 0) << third.err;
  // The banner is first shown closed and then opened; exactly one line proves that only the
  // opening was read.
  ASSERT_EQ(spoken(third.err).size(), 1u) << third.err;
  EXPECT_EQ(spoken(third.err)[0].rfind("speak (en): Mountains Mountains are large raised parts", 0), 0u);
}

// ReadAloud is not chosen in this fresh config, so the two taps on the same speaker are the only
// requests to speak.
TEST_F(SpeechPlaces, SpeechOffKeepsEveryTapSilentWithOneWarning) {
  auto r = run(kTouch +
                   "click /PlainMenu/Canvas/MainMenu/SettingsButton\n"
                   "click /PlainMenu/Canvas/Settings/MainSettings/GreetingsButton\nframes 1\n"
                   "click " +
                   kGreetings + "/SpeakButton\nclick " + kGreetings + "/SpeakButton\n",
               {"--set", "Speech=off"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(spoken(r.err).empty()) << r.err;
  size_t warnings = 0;
  // Stepping `at` past the start of each match keeps the search from finding the same one forever.
  for (size_t at = 0; (at = r.err.find("the setting Speech is off", at)) != std::string::npos; ++at) ++warnings;
  // None would leave the silence unexplained, and two would mean a warning for each tap.
  EXPECT_EQ(warnings, 1u) << r.err;
}

} // namespace
