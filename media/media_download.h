// One download of a media file from the content server, streamed by an HTTP::Request into
// finalPath + ".part" and renamed to finalPath only when it is whole and right: a 200 answer (or
// a 206 continuing a resumed part, or a 416 saying the resumed part is the whole object) without a content coding it was not asked for, every byte the
// framing announced, not empty, within the size limit, what its name says (MediaFileCheck) and,
// when the manifest lists it, of the manifest's size and SHA-256. Otherwise the part file is
// removed — except that a resumable transfer cut off mid-body keeps its part and the answer's
// validator beside it (finalPath + ".validator"), and the next start asks only for the rest; so
// does one stopped by the shutdown. A failed write to the part (a full disk) removes it.
// So a file under its final name is always whole.
// At most one download per final path runs at a time in the process (a second start is refused);
// a cancel frees the path and removes the part at once.
// Threading: start on any thread; the progress and completion callbacks run on the request's
// worker, completion after the rename or removal and after the path is free again; cancel and
// the getters from any thread.
#pragma once

#include "media/content_manifest.h"
#include "platform/core/result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace HTTP {
class Request;
class Response;
} // namespace HTTP

// How one download is checked and kept.
struct MediaDownloadOptions {
  int64_t maximumBytes = 0;                       // largest object accepted; 0: no limit
  std::optional<ContentManifest::Entry> expected; // the manifest's size and hash, if listed
  bool resume = false;                            // keep a cut part and continue it later
};

class MediaDownload {
public:
  struct Outcome {
    bool stored = false;    // the file is now under its final name
    bool cancelled = false; // stopped by cancel() or by the shutdown; error is then "cancelled"
    std::string error;      // why not, when not
    std::string uri;        // the request's address at the end (after redirects)
  };
  using Options = MediaDownloadOptions;
  using Completion = std::function<void(const Outcome&)>;
  using Progress = std::function<void(int32_t)>;

  // Sends a GET of `url` (no cache, "Content-Type: text/xml;charset=UTF-8"). An error when a
  // download to finalPath is running or the URL is not absolute.
  static qm::Result<std::shared_ptr<MediaDownload>> start(const std::string& url, const std::string& finalPath,
                                                          Completion done, Progress progress,
                                                          const Options& options = {});
  static bool isRunning(const std::string& finalPath);
  static std::string partPath(const std::string& finalPath) { return finalPath + ".part"; }
  static std::string validatorPath(const std::string& finalPath) { return finalPath + ".validator"; }
  // At start, before any download of this process: removes the temporary files of validators
  // whose atomic write a kill cut short (finalPath + ".validator.tmp…") from `folder`, logging each.
  static void removeStaleTemporaries(const std::string& folder);

  // Stops the transfer in whatever phase it is, removes its part file and frees the path; the
  // transfer then ends as not stored and touches the files no more.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  const std::shared_ptr<HTTP::Request>& request() const { return request_; }
  const std::string& finalPath() const { return finalPath_; }
  // Bytes the part already held when this transfer started (a resumed transfer); 0 otherwise.
  int64_t resumedFrom() const { return resumedFrom_; }

  MediaDownload(std::shared_ptr<HTTP::Request> request, std::string finalPath, Options options);

private:
  // On the worker once the answer's head is in: refuses what cannot be the object.
  void checkHead(const HTTP::Response& response);
  // On the worker once the request is done and has closed the part file.
  Outcome finish();
  qm::Result<void> checkBody(const HTTP::Response& response) const;

  std::shared_ptr<HTTP::Request> request_;
  std::string finalPath_;
  Options options_;
  int64_t resumedFrom_ = 0;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> headAccepted_{false};
  // Orders finish() against cancel(): after a cancel no file of this path is touched.
  std::mutex filesMutex_;
};
