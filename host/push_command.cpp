/*
 * Checks and carries out the push sender's command line. runPushCommand() first reads all the
 * arguments, then checks them against the verb, then loads the login, and creates a PushSender
 * only when all that has passed. Mistakes found before that point exit with 2, while an exception
 * from the sender exits with 1. Device lists go to standard output and the reports on sending to
 * standard error.
 */
#include "host/push_command.h"

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "plugins/push/push_sender.h"
#include "plugins/push/push_topics.h"
#include "push/push_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

const char* usage = "usage: quillmere push send (--all | --device TOKEN...) MESSAGE [--info JSON] [options]\n"
                    "       quillmere push devices [options]\n"
                    "options: --credentials FILE  --broker URL  --ca-file FILE  --app-key KEY  --timeout SECONDS\n";

const char* help =
    "Sends notifications to the computers that run Quillmere 360, through the push broker.\n"
    "  send --all MESSAGE        to every device\n"
    "  send --device TOKEN ...   to each device named (the option may be given several times)\n"
    "  --info JSON               an object sent with the message\n"
    "  devices                   lists the registered devices: token and data\n"
    "  --credentials FILE        the sender's login made by tools/push_broker.sh (default\n"
    "                            $QM_PUSH_CREDENTIALS, else $XDG_CONFIG_HOME/quillmere/push-sender.json)\n"
    "  --broker URL, --ca-file FILE   instead of the credentials file's\n"
    "  --app-key KEY             the application key (default the application's)\n"
    "  --timeout SECONDS         each wait on the broker (default 10)\n"
    "Exit 0 done, 1 the broker could not be reached, refused, or cannot deliver, 2 bad arguments.\n";

// Prints the reason and the short usage, and returns the exit code so that a caller can write
// "return badArguments(...)" and leave in one step.
int badArguments(const std::string& why) {
  std::fprintf(stderr, "push: %s\n%s", why.c_str(), usage);
  return 2;
}

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

int printHelp() {
  std::printf("%s%s", usage, help);
  return 0;
}

// The first variable that is set and not empty decides; an empty one counts as unset. Whether the
// file exists is not tested, so a missing file does not lead on to the next place. Without HOME
// the path starts at the current folder.
std::filesystem::path defaultCredentials() {
  if (const char* file = std::getenv("QM_PUSH_CREDENTIALS"); file && *file) return file;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::filesystem::path(config) / "quillmere/push-sender.json";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".config/quillmere/push-sender.json";
}

} // namespace

int runPushCommand(const std::vector<std::string>& args) {
  if (args.empty()) return badArguments("send or devices?");
  const std::string verb = args[0];
  if (isHelp(verb)) return printHelp();
  if (verb != "send" && verb != "devices") return badArguments("unknown command " + verb);

  std::optional<std::string> credentials, broker, caFile, info;
  std::vector<std::string> tokens;
  std::string appKey = PushSettings::kAppKeyDefault;
  bool all = false;
  int timeoutSeconds = 10;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Options that only store a text share one branch: into points at the variable to fill and
    // stays null for other arguments. Given twice, the later value replaces the earlier one.
    std::optional<std::string>* into = nullptr;
    if (a == "--credentials") into = &credentials;
    else if (a == "--broker") into = &broker;
    else if (a == "--ca-file") into = &caFile;
    else if (a == "--info") into = &info;
    if (into) {
      if (!(*into = value())) return badArguments(a + " needs a value");
    } else if (isHelp(a)) {
      return printHelp();
    } else if (a == "--device") {
      auto v = value();
      if (!v) return badArguments(a + " needs a value");
      // Each device once, in the order given.
      if (std::find(tokens.begin(), tokens.end(), *v) == tokens.end()) tokens.push_back(*v);
    } else if (a == "--all") {
      all = true;
    } else if (a == "--app-key" || a == "--timeout") {
      auto v = value();
      if (!v) return badArguments(a + " needs a value");
      if (a == "--app-key") {
        appKey = *v;
      } else {
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), timeoutSeconds);
        // from_chars has to use up the whole text: for "10s" it stops at the s, so end is short of
        // the end and the value is refused. Empty text and numbers too large for an int come back
        // as an error.
        if (error != std::errc() || end != v->data() + v->size() || timeoutSeconds < 1 || timeoutSeconds > 3600)
          return badArguments("--timeout needs whole seconds from 1 to 3600");
      }
    } else if (a == "--") {
      // Everything after "--" is taken as it stands, so a message may begin with a dash. If "--"
      // comes last the range is empty and nothing is added.
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      // The length test lets a lone "-" through as a positional argument.
      return badArguments("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }

  if (!PushTopics::validAppKey(appKey)) return badArguments("the application key cannot name a topic");
  nlohmann::json payload;
  if (verb == "send") {
    // True in the two wrong cases: --all together with a token (true == true) and neither of them
    // (false == false).
    if (all == !tokens.empty()) return badArguments("send needs either --all or --device TOKEN");
    for (const auto& token : tokens)
      if (!PushTopics::validToken(token))
        return badArguments("a device token is 32 hexadecimal digits (see push devices): " + token);
    if (positional.size() != 1) return badArguments("send needs one MESSAGE");
    // Assigning by key turns the null value into an object. The "info" key is added only when the
    // option was given, so receivers may find it absent.
    payload["message"] = positional[0];
    if (info) {
      auto object = qm::parseJsonObject(*info);
      if (!object) return badArguments("--info needs a JSON object");
      payload["info"] = *object;
    }
  } else {
    if (all || !tokens.empty() || info) return badArguments("devices takes no --all, --device or --info");
    if (!positional.empty()) return badArguments("devices takes no arguments");
  }

  PushSender::Login login;
  const std::filesystem::path file = credentials ? std::filesystem::path(*credentials) : defaultCredentials();
  try {
    // The file is read even when --broker and --ca-file are both given; they replace only those
    // two fields of the login.
    login = PushSender::Login::read(file);
  } catch (const std::invalid_argument& e) {
    return badArguments(e.what());
  }
  if (broker) login.broker = *broker;
  if (caFile) login.caFile = *caFile;
  try {
    // The result is dropped, as the call is made for its exception: a malformed address, from the
    // file or from --broker, exits with 2 before a sender exists.
    BrokerAddress::parse(login.broker);
  } catch (const std::invalid_argument& e) {
    return badArguments(e.what());
  }

  // libmosquitto's and our own information lines are not for this terminal.
  qm::Log::setStderrLevel(qm::LogLevel::Error, false);
  try {
    PushSender sender(login, appKey, std::chrono::seconds(timeoutSeconds));
    if (verb == "devices") {
      auto devices = sender.devices();
      for (const auto& [device, data] : devices) std::printf("%s %s\n", device.c_str(), data.c_str());
      if (devices.empty()) std::fprintf(stderr, "push: no device has registered\n");
      return 0;
    }
    if (all) {
      // An empty token addresses every device. Unlike the sends by token below, a false result
      // changes only the message, and the exit code stays 0.
      const bool taken = sender.send("", payload.dump());
      std::fprintf(stderr, "push: published to the broker (QoS 1)%s\n",
                   taken ? ": every registered device gets it now or at its next start"
                         : ", but no device's session takes broadcasts: no device will get it");
      return 0;
    }
    // Every token is checked before anything is sent, so a mistyped one sends nothing.
    for (const auto& token : tokens)
      if (!sender.hasDevice(token)) {
        std::fprintf(stderr, "push: no registered device has the token %s (see push devices); nothing was sent\n",
                     token.c_str());
        return 1;
      }
    // A device that cannot be reached does not stop the loop. With two tokens of which the first
    // fails, the second is still sent to and the exit code is 1.
    int exitCode = 0;
    for (const auto& token : tokens) {
      if (sender.send(token, payload.dump())) {
        std::fprintf(stderr,
                     "push: %s: published to the broker (QoS 1); the device's session exists, so it gets it now "
                     "or at its next start\n",
                     token.c_str());
      } else {
        std::fprintf(stderr,
                     "push: %s: the broker has no session for this device (it has not connected for too long): "
                     "not delivered\n",
                     token.c_str());
        exitCode = 1;
      }
    }
    return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "push: %s\n", e.what());
    return 1;
  }
}
