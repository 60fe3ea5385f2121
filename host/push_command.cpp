/*
 * Parses and checks the arguments of the two push verbs, builds the JSON payload for send, then
 * reads the login and talks to the broker through one PushSender. The argument checks come before
 * the credentials file is read, so a mistyped command is reported first. Errors found before the
 * sender is built return 2 through badArguments, and exceptions after that return 1. Only the
 * device list is printed to standard output here.
 */
#include "host/push_command.h"

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "plugins/push/push_sender.h"
#include "plugins/push/push_topics.h"
#include "push/push_settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

const char* usage = "usage: quillmere push send (--all | --device TOKEN) MESSAGE [--info JSON] [options]\n"
                    "       quillmere push devices [options]\n"
                    "options: --credentials FILE  --broker URL  --ca-file FILE  --app-key KEY  --timeout SECONDS\n";

int badArguments(const std::string& why) {
  std::fprintf(stderr, "push: %s\n%s", why.c_str(), usage);
  return 2;
}

// A variable that is set but empty counts as unset, so the search moves on to the next place.
// Without HOME the path is relative to the working directory. Whether the file exists is not
// checked here.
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
  if (verb != "send" && verb != "devices") return badArguments("unknown command " + verb);

  std::optional<std::string> credentials, broker, caFile, token, info;
  std::string appKey = PushSettings::kAppKeyDefault;
  bool all = false;
  int timeoutSeconds = 10;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so `--info --all` makes
    // "--all" the info text. The reference a stays on the option, which lets the messages name it.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string>* into = nullptr;
    if (a == "--credentials") into = &credentials;
    else if (a == "--broker") into = &broker;
    else if (a == "--ca-file") into = &caFile;
    else if (a == "--device") into = &token;
    else if (a == "--info") into = &info;
    if (into) {
      // This tests whether a value was there, not whether it is empty. A repeated option
      // overwrites the earlier value.
      if (!(*into = value())) return badArguments(a + " needs a value");
    } else if (a == "--all") {
      all = true;
    } else if (a == "--app-key" || a == "--timeout") {
      auto v = value();
      if (!v) return badArguments(a + " needs a value");
      if (a == "--app-key") {
        appKey = *v;
      } else {
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), timeoutSeconds);
        // from_chars stops at the first character that does not fit, so the end test refuses
        // "10s"; a number too large for an int is reported in error.
        if (error != std::errc() || end != v->data() + v->size() || timeoutSeconds < 1 || timeoutSeconds > 3600)
          return badArguments("--timeout needs whole seconds from 1 to 3600");
      }
    } else if (a == "--") {
      // Everything after "--" is positional, which lets a message begin with a dash: `send --all
      // -- -5` sends "-5".
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return badArguments("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }

  if (!PushTopics::validAppKey(appKey)) return badArguments("the application key cannot name a topic");
  nlohmann::json payload;
  if (verb == "send") {
    // The two are equal when both options are given or neither is, so this lets through exactly
    // one of them.
    if (all == token.has_value()) return badArguments("send needs either --all or --device TOKEN");
    if (token && !PushTopics::validToken(*token))
      return badArguments("a device token is 32 hexadecimal digits (see push devices)");
    if (positional.size() != 1) return badArguments("send needs one MESSAGE");
    payload["message"] = positional[0];
    if (info) {
      auto object = qm::parseJsonObject(*info);
      if (!object) return badArguments("--info needs a JSON object");
      payload["info"] = *object;
    }
  } else {
    if (all || token || info) return badArguments("devices takes no --all, --device or --info");
    if (!positional.empty()) return badArguments("devices takes no arguments");
  }

  PushSender::Login login;
  const std::filesystem::path file = credentials ? std::filesystem::path(*credentials) : defaultCredentials();
  try {
    login = PushSender::Login::read(file);
  } catch (const std::invalid_argument& e) {
    return badArguments(e.what());
  }
  // Overrides go in before the address check, so a bad address gets the same answer whether it
  // came from --broker or from the file. The parse result is dropped; only its exception matters.
  if (broker) login.broker = *broker;
  if (caFile) login.caFile = *caFile;
  try {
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
      // The notice goes to standard error so that a script reading the list sees no lines. An
      // empty list still exits with 0.
      if (devices.empty()) std::fprintf(stderr, "push: no device has registered\n");
      return 0;
    }
    if (token && !sender.hasDevice(*token)) {
      std::fprintf(stderr, "push: no registered device has that token (see push devices)\n");
      return 1;
    }
    // With --all the token is unset, and the empty string passed in its place addresses every
    // device.
    sender.send(token.value_or(""), payload.dump());
    std::fprintf(stderr, "push: sent to %s\n", token ? "the device" : "every device");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "push: %s\n", e.what());
    return 1;
  }
}
