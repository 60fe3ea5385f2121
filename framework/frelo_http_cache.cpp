/*
 * Names, writes and interprets the stored copies of downloads. A URL's key gives the base path, to
 * which Store() adds one extension for the validator and one for the body; ApplyValidators() later
 * takes apart the text that ValidatorText() joined. AnswerCode() and AnswerValidator() look
 * headers up under upper-case names, so the map must hold them that way. File errors travel as
 * exceptions built from errno, and StoreOrWarn() turns them into a log line.
 */
#include "framework/frelo_http_cache.h"

#include "platform/core/digest.h"
#include "platform/core/log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace Frelo {

namespace {

[[noreturn]] void failed(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Writes and flushes a whole file.
void writeWhole(const std::string& path, std::span<const uint8_t> bytes) {
  // O_EXCL makes an existing file of this name an error instead of something to overwrite.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) failed("Cannot create", path);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure too, otherwise the loop could spin forever; a
    // short write just moves `done` on.
    if (n <= 0) {
      // close() may change errno, and the message has to name the write's error.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      failed("Cannot write", path);
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before Store() renames the file, or a crash could leave the final
  // name on an incomplete body.
  if (::fsync(fd) != 0 || ::close(fd) != 0) failed("Cannot flush", path);
}

// Holds an exclusive lock on the cache directory while it lives.
class DirectoryLock {
public:
  // Locks the directory's own descriptor, so no lock file is needed. flock() belongs to the open
  // file description, and each lock opens its own, so two threads of one process exclude each
  // other as well.
  explicit DirectoryLock(const std::filesystem::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) failed("Cannot open", dir.string());
    while (::flock(fd_, LOCK_EX) != 0)
      if (errno != EINTR) {
        ::close(fd_);
        failed("Cannot lock", dir.string());
      }
  }
  // Closing the descriptor also gives up the lock.
  ~DirectoryLock() { ::close(fd_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
  int fd_;
};

// Tells apart the part files of one process; the process id in the name tells apart those of
// different processes.
std::atomic<uint64_t> temporaries{0};

// Removes the part files of this key that a writer killed mid-write left behind: those whose
// process is gone. Called under the directory lock.
void removeStaleParts(const std::filesystem::path& dir, const std::string& prefix) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const auto part = name.find(".part-");
    if (!name.starts_with(prefix) || part == std::string::npos) continue;
    // Six is the length of ".part-". In a name ending in ".part-1234-7" the number read is 1234,
    // as strtol stops at the next dash.
    const long pid = std::strtol(name.c_str() + part + 6, nullptr, 10);
    // Signal 0 only tests whether the process exists. Any error but ESRCH, such as a lack of
    // permission, means it does, and its part file stays.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove(entry.path(), ec);
  }
}

} // namespace

// The two strings are joined without a separator, so the slash between them has to come from one
// of them.
std::string FreloHttpCache::Resolve(const std::string& url, const std::string& contentBaseUrl) {
  if (url.empty() || contentBaseUrl.empty() || url.find("://") != std::string::npos) return url;
  return contentBaseUrl + url;
}

std::string FreloHttpCache::Key(const std::string& url) {
  static const char* hex = "0123456789abcdef";
  std::string key;
  // The high half of the byte goes first: 0x3f becomes "3f".
  for (uint8_t b : qm::Digest::md5(url)) {
    key += hex[b >> 4];
    key += hex[b & 15];
  }
  return key;
}

std::string FreloHttpCache::BasePath(const std::filesystem::path& cacheDir, const std::string& url) {
  return cacheDir.string() + "/frelo." + Key(url);
}

std::string FreloHttpCache::ValidatorText(const std::string& lastModified, const std::optional<std::string>& etag) {
  return etag ? lastModified + "\n" + *etag : lastModified;
}

// Text of a single line goes whole into If-Modified-Since and leaves If-None-Match untouched.
// Anything after a second line feed is ignored.
void FreloHttpCache::ApplyValidators(const std::string& text, std::map<std::string, std::string>& headers) {
  const auto lf = text.find('\n');
  headers["If-Modified-Since"] = text.substr(0, lf);
  if (lf == std::string::npos) return;
  const auto next = text.find('\n', lf + 1);
  headers["If-None-Match"] = text.substr(lf + 1, next == std::string::npos ? std::string::npos : next - lf - 1);
}

// Skipping to the first space keeps the protocol version's digits out: "HTTP/1.1 304 Not Modified"
// leaves "304 Not Modified" and gives 304. Without a space the whole text is searched, so "404"
// gives 404.
std::optional<int32_t> FreloHttpCache::StatusCode(const std::string& status) {
  const auto space = status.find(' ');
  const std::string rest = space == std::string::npos ? status : status.substr(space + 1);
  const auto first = rest.find_first_of("0123456789");
  if (first == std::string::npos) return std::nullopt;
  auto last = rest.find_first_not_of("0123456789", first);
  if (last == std::string::npos) last = rest.size();
  int32_t code = 0;
  const auto [end, ec] = std::from_chars(rest.data() + first, rest.data() + last, code);
  // A run too long for 32 bits, such as 99999999999, ends here with a range error.
  if (ec != std::errc() || end != rest.data() + last) return std::nullopt;
  return code;
}

// The time is written in UTC whatever the device's time zone, because the text ends in a fixed
// GMT.
std::string FreloHttpCache::LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

void FreloHttpCache::Store(const std::string& base, const std::string& extension, const std::string& validator,
                           std::span<const uint8_t> body) {
  const std::filesystem::path dir = std::filesystem::path(base).parent_path();
  std::error_code ec;
  // The error is not looked at here: if the directory is still missing, DirectoryLock fails to
  // open it and throws.
  std::filesystem::create_directories(dir, ec);
  const std::string tag = ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++temporaries);
  const std::string validatorFile = base + ".etag", bodyFile = base + extension;
  const std::string validatorPart = validatorFile + tag, bodyPart = bodyFile + tag;
  // Held until the function returns or throws, so clearing stale parts, writing and renaming form
  // one step for other writers.
  DirectoryLock lock(dir);
  removeStaleParts(dir, std::filesystem::path(base).filename().string() + ".");
  try {
    writeWhole(validatorPart,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(validator.data()), validator.size()));
    writeWhole(bodyPart, body);
    // From here the old validator would vouch for a body that is going away.
    if (::unlink(validatorFile.c_str()) != 0 && errno != ENOENT) failed("Cannot remove", validatorFile);
    if (::rename(bodyPart.c_str(), bodyFile.c_str()) != 0) failed("Cannot rename", bodyPart);
    if (::rename(validatorPart.c_str(), validatorFile.c_str()) != 0) failed("Cannot rename", validatorPart);
  } catch (...) {
    ::unlink(validatorPart.c_str());
    ::unlink(bodyPart.c_str());
    // Either part may never have been created or may already carry its final name, so the results
    // of the two unlinks do not matter; the first error is the one passed on.
    throw;
  }
}

void FreloHttpCache::StoreOrWarn(const std::string& base, const std::string& extension, const std::string& validator,
                                 std::span<const uint8_t> body, const std::string& what) {
  try {
    Store(base, extension, validator, body);
  } catch (const std::exception& e) {
    qm::Log::warning("Cannot store the " + what + " in the cache: " + e.what());
  }
}

std::string FreloHttpCache::StoredAddress(const std::filesystem::path& cacheDir, const std::string& url,
                                          const std::string& extension) {
  return "file://" + BasePath(cacheDir, url) + extension;
}

std::string FreloHttpCache::PreloadAddress(const std::filesystem::path& packageDir, const std::string& url,
                                           const std::string& extension) {
  return "file://" + packageDir.string() + "/PreloadCache/" + Key(url) + extension;
}

// A missing header is a value, not an error: FreloRemoteAsset::_Loading() treats -1 like any code
// other than 200 and turns to its stored copy. "HTTP/1.1 OK" has a status but no digits after the
// space, and fails.
qm::Result<int32_t> FreloHttpCache::AnswerCode(const std::map<std::string, std::string>& headers) {
  const auto status = headers.find("STATUS");
  if (status == headers.end()) return -1;
  if (auto code = StatusCode(status->second)) return *code;
  return qm::fail("Unreadable answer: no code in the status line " + status->second);
}

// A date passed in wins over the header. An ETAG alone gives nullopt, since the first line of the
// text must be the date.
std::optional<std::string> FreloHttpCache::AnswerValidator(const std::map<std::string, std::string>& headers,
                                                           const std::optional<std::string>& lastModified) {
  std::optional<std::string> date = lastModified;
  if (!date)
    if (auto answered = headers.find("LAST-MODIFIED"); answered != headers.end()) date = answered->second;
  if (!date) return std::nullopt;
  const auto etag = headers.find("ETAG");
  return ValidatorText(*date, etag == headers.end() ? std::nullopt : std::optional(etag->second));
}

void FreloHttpCache::LogPreloadEnded(bool done, float progress, const char* status, const std::string& url) {
  qm::Log::info("Preload ended " + Text(done) + " progress " + Text(progress) + " Status " + status + " " + url);
}

std::string FreloHttpCache::Text(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace Frelo
