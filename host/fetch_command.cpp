#include "host/fetch_command.h"

#include "media/client_settings.h"
#include "media/request.h"
#include "platform/core/log.h"
#include "platform/net/network_config.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

const char* usage = "usage: quillmere fetch [--ca-file FILE [--ca-native]] [-v] URL [OUT]\n"
                    "       quillmere fetch [--ca-file FILE [--ca-native]] [-v] --output-dir DIR URL...\n";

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

// One transfer of the command: its request, where its body goes, and how it ended.
struct Transfer {
  std::string url;
  std::optional<std::string> out;  // the file; none: standard output
  std::optional<std::string> part; // out + ".part" while the body arrives
  std::shared_ptr<HTTP::Request> request;
};

// The body's file name in an output folder: the last segment of the URL's path, as sent (no
// query, no percent decoding, so never a separator).
std::string fileNameOf(const HTTP::Request& request) {
  std::string path = request.uri().pathAndQuery();
  path = path.substr(0, path.find_first_of("?#"));
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() || name == "." || name == ".." ? "index.html" : name;
}

// Whether the transfer ended with a whole body and a status below 400; says why not on stderr.
bool finish(Transfer& t, bool verbose, bool several) {
  const std::string who = several ? t.url + ": " : "";
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "fetch: %s%s\n", who.c_str(), why.c_str());
    if (t.part) std::remove(t.part->c_str());
    return false;
  };
  if (t.request->exception()) return fail(t.request->exceptionMessage());
  auto response = t.request->response();
  std::fprintf(stderr, "%s%d %s\n", who.c_str(), static_cast<int>(response->status), response->message.c_str());
  if (verbose) {
    for (const auto& [name, values] : response->headers.entries()) {
      for (const auto& value : values) std::fprintf(stderr, "%s: %s\n", name.c_str(), value.c_str());
    }
  }
  if (response->status >= 400)
    return fail("the server answered " + std::to_string(response->status) + " " + response->message);
  // Without a length or chunks nothing tells a whole body from a cut one (1xx, 204 and 304 have none).
  const bool noBody = response->status < 200 || response->status == 204 || response->status == 304;
  if (!noBody && !response->isChunked() && !response->contentLength()) {
    if (response->headers.contains("content-length"))
      return fail("invalid Content-Length \"" + response->GetHeader("content-length").substr(0, 30) +
                  "\", so the answer cannot be known to be complete");
    return fail("the answer has neither a Content-Length nor a chunked body, so it cannot be known to be complete");
  }
  if (t.part && std::rename(t.part->c_str(), t.out->c_str()) != 0)
    return fail("cannot rename " + *t.part + " to " + *t.out + ": " + std::strerror(errno));
  if (!t.out && response->bytes) {
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, response->bytes->data(), response->bytes->size())) {
      std::fprintf(stderr, "fetch: cannot write to standard output\n");
      return false;
    }
  }
  return true;
}

} // namespace

int runFetchCommand(const std::vector<std::string>& args) {
  std::optional<std::string> caFile;
  std::optional<std::string> outputDir;
  bool verbose = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ca-file" || a == "--output-dir") {
      if (i + 1 >= args.size()) return badArguments(a + " needs a " + (a == "--ca-file" ? "file" : "folder"));
      (a == "--ca-file" ? caFile : outputDir) = args[++i];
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
  if (!outputDir && positional.size() > 2) return badArguments("too many arguments");
  if (caFile && ::access(caFile->c_str(), R_OK) != 0) return badArguments("cannot read CA file " + *caFile);
  if (outputDir && !std::filesystem::is_directory(*outputDir)) return badArguments("no folder " + *outputDir);

  std::vector<Transfer> transfers;
  // Output name -> the URL that takes it: two bodies never go into one file.
  std::map<std::string, std::string> names;
  for (size_t i = 0; i < positional.size(); ++i) {
    if (!outputDir && i == 1) break; // OUT
    Transfer t;
    t.url = positional[i];
    try {
      t.request = std::make_shared<HTTP::Request>("GET", t.url, false);
    } catch (const std::exception& e) {
      return badArguments(e.what());
    }
    const std::string scheme = t.request->uri().scheme();
    if (scheme != "http" && scheme != "https") return badArguments("only http and https URLs can be fetched");
    if (outputDir) {
      const std::string name = fileNameOf(*t.request);
      if (auto [first, fresh] = names.emplace(name, t.url); !fresh)
        return badArguments(t.url + " and " + first->second + " would both be written to " + name);
      t.out = (std::filesystem::path(*outputDir) / name).string();
    } else if (positional.size() == 2) t.out = positional[1];
    // The body goes to OUT.part and takes the name OUT only once it is known to be whole.
    if (t.out) t.part = *t.out + ".part";
    transfers.push_back(std::move(t));
  }
  const bool several = transfers.size() > 1;

  CaFileOverride override(caFile);
  // The client's own log lines are for -v; without it only our summary reaches standard error.
  if (verbose) qm::Log::setStderrLevel(qm::LogLevel::Info);
  else qm::Log::setStderrLevel(qm::LogLevel::Error, false);

  std::mutex mutex;
  std::condition_variable doneSignal;
  size_t finished = 0;
  // Only the worker draws the bar, and only on change (sized bodies report every buffer); with
  // several transfers at once there is none.
  int32_t lastDrawn = -1;
  auto progress = [&lastDrawn](int32_t percent) {
    if (percent == lastDrawn) return;
    lastDrawn = percent;
    drawBar(percent);
  };
  // All at once, on the transfer pool.
  for (Transfer& t : transfers)
    t.request->Send(
        [&](const std::string&) {
          std::lock_guard lock(mutex);
          ++finished;
          doneSignal.notify_one();
        },
        t.part, t.part && !several ? HTTP::Request::ProgressCallback(progress) : nullptr);
  {
    std::unique_lock lock(mutex);
    doneSignal.wait(lock, [&] { return finished == transfers.size(); });
  }
  if (lastDrawn >= 0) std::fputc('\n', stderr);

  bool allWhole = true;
  for (Transfer& t : transfers) allWhole = finish(t, verbose, several) && allWhole;
  return allWhole ? 0 : 1;
}
