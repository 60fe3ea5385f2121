// The headless host as scripts and CI use it: exit codes, messages naming the place of a
// fault, and the demo scene played end to end.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A file of the source tree (built with path operations: GCC 12 misreads the string form).
std::string source(const char* relative) { return (std::filesystem::path(QM_SOURCE_DIR) / relative).string(); }

// Fixture for running the host executable as a child process. The script and the data, config and
// cache directories all sit under `dir`, so what a run reads and leaves behind stays in one place.
class HeadlessHost : public ::testing::Test {
protected:
  // Writes `script` to run.script, replacing the one from an earlier call in the same test, and
  // runs the host on `scene` with it. The file name matters: the expected messages quote it, as in
  // "run.script:3". `extra` goes after the fixed options.
  qmtest::CommandResult run(const std::string& scene, const std::string& script, std::vector<std::string> extra = {}) {
    auto scriptFile = dir / "run.script";
    qmtest::writeFile(scriptFile, script);
    std::vector<std::string> argv = {QM_HOST_EXE,    "--headless",
                                     "--scene",      scene,
                                     "--script",     scriptFile.string(),
                                     "--data-dir",   (dir / "data").string(),
                                     "--config-dir", (dir / "config").string(),
                                     "--cache-dir",  (dir / "cache").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return qmtest::runCommand(argv);
  }
  std::string demo = source("assets/scenes/demo.json");
  qmtest::TempDir dir;
};

TEST_F(HeadlessHost, PlaysTheDemoAndDumpsTheShownObjects) {
  // The shipped script is read and written out again as run.script, since run() takes the script's
  // text and not its path.
  auto r = run(demo, qmtest::readFile(source("assets/scripts/demo.script")));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/Canvas/Greeting text=\"¡Hola!\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/Canvas/Counter text=\"3 s\""), std::string::npos) << r.out;
}

// One script and how the host must end on it. `name` becomes part of the test's name, so it has to
// be unique among the cases and made of letters and digits.
struct ExitCase {
  const char* name;
  const char* script;
  int exitCode;
  const char* message; // fragment of standard error
};

// HeadlessHost already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostExitCodes : public HeadlessHost, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(HostExitCodes, NameTheLineAndWhatWasFound) {
  auto r = run(demo, GetParam().script);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostExitCodes,
    ::testing::Values(
        ExitCase{"AllHeld",
                 "expect-shown /Canvas\nexpect-text /Canvas/Title Quillmere 360\nquit\nexpect-hidden /Canvas\n", 0, ""},
        ExitCase{"WrongText", "# comment\n\nexpect-text /Canvas/Title Hola\n", 1,
                 "run.script:3: expect-text /Canvas/Title Hola\n  failed: text is \"Quillmere 360\""},
        ExitCase{"HiddenExpectedShown", "expect-hidden /Canvas/Title\n", 1, "run.script:1"},
        ExitCase{"ClickMissing", "click /Canvas/Nope\n", 1, "no object at /Canvas/Nope"},
        ExitCase{"ClickWithoutButton", "click /Canvas/Title\n", 1, "/Canvas/Title has no button"},
        ExitCase{"LogNotWritten", "expect-log never said\n", 1, "no log line contains \"never said\""},
        ExitCase{"TransformHeld",
                 "expect-transform /Canvas position 0 0 0\nexpect-transform /Canvas rotation 0 360 0\n", 0, ""},
        ExitCase{"TransformOff", "expect-transform /Canvas scale 1 2 1 0.5\n", 1,
                 "failed: scale is [1.000, 1.000, 1.000]"},
        ExitCase{"TransformBadProperty", "expect-transform /Canvas size 1 1 1\n", 2,
                 "position, rotation or scale after the path"},
        ExitCase{"UnknownCommand", "frames 1\nfly /Canvas\n", 2, "run.script:2: unknown command fly"},
        ExitCase{"BadNumber", "frames many\n", 2, "run.script:1: expected a number"},
        ExitCase{"MissingArgument", "click\n", 2, "run.script:1: click needs one object path"},
        ExitCase{"SwipeWithoutScrollView", "swipe /Canvas/Title -100 0 0.5\n", 1, "/Canvas/Title has no scroll view"},
        ExitCase{"SwipeWithoutSeconds", "swipe /Canvas -100 0\n", 2,
                 "swipe needs an object path, DX DY and a number of seconds"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessHost, ABadSceneOrCommandLineExitsWithTwo) {
  auto bad = dir / "bad.json";
  // "txt" in place of "text": an unknown field fails the whole load, and the message gives the
  // file, the object's path and the field.
  qmtest::writeFile(bad, R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "txt": "x" } ] } ] })");
  auto r = run(bad.string(), "frames 1\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad.json: object /A: field 'Text.txt': unknown field of Text"), std::string::npos) << r.err;

  // The option comes last, so nothing follows it that could be taken for its value.
  auto usage = qmtest::runCommand({QM_HOST_EXE, "--headless", "--frame-time"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("--frame-time needs a value"), std::string::npos) << usage.err;
}

TEST_F(HeadlessHost, ScriptFromStandardInput) {
  // The command is spelled out because run() always passes a script file; here "-" takes its place
  // and the second argument of runCommand is the script's text. Paths and texts may stand in
  // quotes.
  auto r = qmtest::runCommand({QM_HOST_EXE, "--headless", "--scene", demo, "--script", "-", "--config-dir",
                               (dir / "c").string(), "--data-dir", (dir / "d").string(), "--cache-dir",
                               (dir / "k").string()},
                              "click /Canvas/GreetButton\nexpect-text \"/Canvas/Greeting\" \"¡Hola!\"\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

} // namespace

// libcurl and the libraries it brings are opened by the first network fetch only, and OpenSSL by
// the first fetch, TLS connection or digest: a headless start or a picture opened with no network
// maps none of them (the loader's own report says which files it opened). libmosquitto, with the
// OpenSSL it readies, comes with the push service's first client, which an offline start never
// makes, even with a broker set.
TEST_F(HeadlessHost, AStartWithoutNetworkFetchesLoadsNoTransferLibrary) {
  auto scriptFile = dir / "run.script";
  qmtest::writeFile(scriptFile, "frames 2\n");
  // Gives the arguments without the executable, which the loop below puts in after the loader's
  // setting.
  auto headless = [&](const char* scene) {
    return std::vector<std::string>{"--headless",   "--offline",
                                    "--set",        "PushBrokerUrl=mqtt://127.0.0.1:1",
                                    "--scene",      source(scene),
                                    "--script",     scriptFile.string(),
                                    "--data-dir",   (dir / "data").string(),
                                    "--config-dir", (dir / "config").string(),
                                    "--cache-dir",  (dir / "cache").string()};
  };
  // Each case lists the libraries that its own run must not open.
  const struct {
    std::vector<std::string> args;
    std::vector<const char*> absent;
  } cases[] = {
      {headless("assets/scenes/main.json"), {"libcurl", "libmosquitto", "libssl", "libcrypto"}},
      {headless("assets/scenes/demo.json"), {"libcurl", "libssl", "libcrypto"}},
      {{"picture", source("assets/textures/ui/thumb_Water1.jpeg")}, {"libcurl", "libssl", "libcrypto"}},
  };
  for (const auto& c : cases) {
    // env sets LD_DEBUG for the child alone; the dynamic loader then reports the files it opens on
    // standard error, mixed with the host's own messages.
    std::vector<std::string> command{"env", "LD_DEBUG=files", QM_HOST_EXE};
    command.insert(command.end(), c.args.begin(), c.args.end());
    auto r = qmtest::runCommand(command);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err.substr(0, 4000);
    // Guards the checks below: without a loader report every library would seem absent and the
    // test would pass for nothing.
    EXPECT_NE(r.err.find("libturbojpeg"), std::string::npos) << "no loader report in " << r.err.substr(0, 2000);
    // The names are sought in the whole of standard error, so a host message that mentions one of
    // them fails the case too.
    for (const char* library : c.absent)
      EXPECT_EQ(r.err.find(library), std::string::npos) << library << " for " << c.args[0] << ", " << c.args.back();
  }
}
