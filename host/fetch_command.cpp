#include "host/fetch_command.h"

#include "media/client_settings.h"
#include "media/request.h"
#include "platform/core/log.h"
#include "platform/net/network_config.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

const char* usage = "usage: quillmere fetch [--ca-file FILE [--ca-native]] [-v] URL [OUT]\n";

int badArguments(const std::string& why) {
  std::fprintf(stderr, "fetch: %s\n%s", why.c_str(), usage);
  return 2;
}

void drawBar(int32_t percent) {
  int shown = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  char bar[41];
  int filled = shown * 40 / 100;
  for (int i = 0; i < 40; ++i) bar[i] = i < filled ? '#' : ' ';
  bar[40] = '\0';
  std::fprintf(stderr, "\r[%s] %3d %%", bar, static_cast<int>(percent));
  std::fflush(stderr);
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The command-line flag is for this run only; whoever called us keeps their own setting.
class CaFileOverride {
public:
  explicit CaFileOverride(const std::optional<std::string>& file) : previous_(HTTP::ClientSettings::caFile()) {
    if (file) HTTP::ClientSettings::setCaFile(*file);
  }
  ~CaFileOverride() { HTTP::ClientSettings::setCaFile(previous_); }

private:
  std::string previous_;
};

} // namespace

int runFetchCommand(const std::vector<std::string>& args) {
  std::optional<std::string> caFile;
  bool verbose = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ca-file") {
      if (i + 1 >= args.size()) return badArguments("--ca-file needs a file");
      caFile = args[++i];
    } else if (a == "--ca-native") {
      qm::NetworkConfig::setAlsoSystemStore(true);
    } else if (a == "-v") {
      verbose = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return badArguments("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) return badArguments("no URL given");
  if (positional.size() > 2) return badArguments("too many arguments");
  if (caFile && ::access(caFile->c_str(), R_OK) != 0) return badArguments("cannot read CA file " + *caFile);

  std::shared_ptr<HTTP::Request> request;
  try {
    request = std::make_shared<HTTP::Request>("GET", positional[0], false);
  } catch (const std::exception& e) {
    return badArguments(e.what());
  }
  const std::string scheme = request->uri().scheme();
  if (scheme != "http" && scheme != "https") return badArguments("only http and https URLs can be fetched");

  CaFileOverride override(caFile);
  // The client's own log lines are for -v; without it only our summary reaches standard error.
  if (verbose) qm::Log::setStderrLevel(qm::LogLevel::Info);
  else qm::Log::setStderrLevel(qm::LogLevel::Error, false);

  std::mutex mutex;
  std::condition_variable doneSignal;
  bool finished = false;
  std::optional<std::string> out;
  if (positional.size() == 2) out = positional[1];
  // The body goes to OUT.part and takes the name OUT only once it is known to be whole.
  std::optional<std::string> part;
  if (out) part = *out + ".part";
  // Only the worker draws the bar, and only on change (sized bodies report every buffer).
  int32_t lastDrawn = -1;
  auto progress = [&lastDrawn](int32_t percent) {
    if (percent == lastDrawn) return;
    lastDrawn = percent;
    drawBar(percent);
  };
  request->Send(
      [&](const std::string&) {
        std::lock_guard lock(mutex);
        finished = true;
        doneSignal.notify_one();
      },
      part, part ? HTTP::Request::ProgressCallback(progress) : nullptr);
  {
    std::unique_lock lock(mutex);
    doneSignal.wait(lock, [&] { return finished; });
  }
  if (lastDrawn >= 0) std::fputc('\n', stderr);

  auto fail = [&part](const std::string& why) {
    std::fprintf(stderr, "fetch: %s\n", why.c_str());
    if (part) std::remove(part->c_str());
    return 1;
  };
  if (request->exception()) return fail(request->exceptionMessage());
  auto response = request->response();
  std::fprintf(stderr, "%d %s\n", static_cast<int>(response->status), response->message.c_str());
  if (verbose) {
    for (const auto& [name, values] : response->headers.entries()) {
      for (const auto& value : values) std::fprintf(stderr, "%s: %s\n", name.c_str(), value.c_str());
    }
  }
  if (response->status >= 400)
    return fail("the server answered " + std::to_string(response->status) + " " + response->message);
  // Without a length or chunks nothing tells a whole body from a cut one (1xx, 204 and 304 have none).
  const bool noBody = response->status < 200 || response->status == 204 || response->status == 304;
  if (!noBody && !response->isChunked() && !response->contentLength())
    return fail("the answer has neither a Content-Length nor a chunked body, so it cannot be known to be complete");
  if (part && std::rename(part->c_str(), out->c_str()) != 0)
    return fail("cannot rename " + *part + " to " + *out + ": " + std::strerror(errno));
  if (!out && response->bytes) {
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, response->bytes->data(), response->bytes->size())) {
      std::fprintf(stderr, "fetch: cannot write to standard output\n");
      return 1;
    }
  }
  return 0;
}
