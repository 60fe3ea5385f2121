// One download of a media file from the content server, streamed by an HTTP::Request into
// finalPath + ".part" and renamed to finalPath only when the transfer ended without failure,
// with a 2xx status and a complete body (every byte "content-length" announced, or a chunked
// body to its last chunk); otherwise the part file is removed. So a file under its final name
// is always whole: an error page, a cut or a cancelled transfer never takes that name.
// At most one download per final path runs at a time in the process (a second start is refused).
// Threading: start on any thread; the progress and completion callbacks run on the request's
// worker, completion after the rename or removal and after the path is free again; cancel and
// the getters from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace HTTP {
class Request;
}

class MediaDownload {
public:
  struct Outcome {
    bool stored = false; // the file is now under its final name
    std::string error;   // why not, when not
    std::string uri;     // the request's address at the end (after redirects)
  };
  using Completion = std::function<void(const Outcome&)>;
  using Progress = std::function<void(int32_t)>;

  // Sends a GET of `url` (no cache, "Content-Type: text/xml;charset=UTF-8"). Null, with the
  // reason in `error`, when a download to finalPath is running or the URL is not absolute.
  static std::shared_ptr<MediaDownload> start(const std::string& url, const std::string& finalPath,
                                              Completion done, Progress progress, std::string* error = nullptr);
  static bool isRunning(const std::string& finalPath);
  static std::string partPath(const std::string& finalPath) { return finalPath + ".part"; }

  // Stops the body after the current buffer; the transfer then ends as not stored.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  const std::shared_ptr<HTTP::Request>& request() const { return request_; }
  const std::string& finalPath() const { return finalPath_; }

  MediaDownload(std::shared_ptr<HTTP::Request> request, std::string finalPath);

private:
  // On the worker once the request is done and has closed the part file.
  Outcome finish();

  std::shared_ptr<HTTP::Request> request_;
  std::string finalPath_;
  std::atomic<bool> cancelled_{false};
};
