#include "media/media_download.h"

#include "media/http_exception.h"
#include "media/media_file_check.h"
#include "media/request.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

std::mutex runningMutex;
// Final path -> the download that holds it.
std::map<std::string, const MediaDownload*> runningPaths;

void release(const std::string& finalPath, const MediaDownload* owner) {
  std::lock_guard lock(runningMutex);
  auto it = runningPaths.find(finalPath);
  if (it != runningPaths.end() && it->second == owner) runningPaths.erase(it);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A validator If-Range may carry: a strong entity tag, or else the modification date.
std::string validatorOf(const HTTP::Response& response) {
  const std::string tag = response.GetHeader("etag");
  if (!tag.empty() && !tag.starts_with("W/")) return tag;
  return response.GetHeader("last-modified");
}

uint64_t sizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

void removeQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// The connection ended in the middle: what arrived is good, the rest can be asked for. A
// failed write to the part (a full disk) is no cut: that part is not kept.
bool wasCut(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::system_error&) {
    return false;
  } catch (const HTTP::HTTPException& e) {
    return std::string_view(e.what()).starts_with("Connection closed");
  } catch (const std::exception&) {
    return true; // the connection's own errors: reset, time-out, TLS stream dropped
  }
}

} // namespace

MediaDownload::MediaDownload(std::shared_ptr<HTTP::Request> request, std::string finalPath, Options options)
    : request_(std::move(request)), finalPath_(std::move(finalPath)), options_(std::move(options)) {}

qm::Result<std::shared_ptr<MediaDownload>> MediaDownload::start(const std::string& url, const std::string& finalPath,
                                                                Completion done, Progress progress,
                                                                const Options& options) {
  using qm::fail;
  std::shared_ptr<HTTP::Request> request;
  try {
    request = std::make_shared<HTTP::Request>("GET", url, false);
  } catch (const std::exception& e) {
    return fail("Bad download address \"" + url + "\": " + e.what());
  }
  request->AddHeader("Content-Type", "text/xml;charset=UTF-8");
  request->maximumBodyBytes = options.maximumBytes;
  auto download = std::make_shared<MediaDownload>(request, finalPath, options);
  {
    std::lock_guard lock(runningMutex);
    if (!runningPaths.emplace(finalPath, download.get()).second)
      return fail("A download of " + finalPath + " is already running");
  }
  const std::string part = partPath(finalPath);
  const std::string validatorFile = validatorPath(finalPath);
  if (options.resume) {
    const auto validator = qm::FileSystem::readText(validatorFile);
    const uint64_t have = sizeOf(part);
    if (validator && !validator->empty() && have > 0) {
      request->resumeFrom = static_cast<int64_t>(have);
      request->resumeValidator = *validator;
      download->resumedFrom_ = static_cast<int64_t>(have);
      qm::Log::info("Resuming " + finalPath + " from byte " + std::to_string(have));
    }
  }
  if (request->resumeFrom < 0) {
    // Leftovers of an older transfer that cannot be continued.
    removeQuietly(part);
    removeQuietly(validatorFile);
  }
  MediaDownload* self = download.get(); // the completion below keeps it alive as long as the request runs
  request->onHead = [self](const HTTP::Response& response) { self->checkHead(response); };
  try {
    request->Send(
        [download, done = std::move(done)](const std::string&) {
          Outcome outcome = download->finish();
          release(download->finalPath_, download.get());
          if (done) done(outcome);
        },
        part, std::move(progress));
  } catch (const std::exception& e) {
    release(finalPath, download.get());
    return fail(std::string("Cannot start the download of ") + url + ": " + e.what());
  }
  return download;
}

void MediaDownload::removeStaleTemporaries(const std::string& folder) {
  // FileSystem::writeAtomically writes "NAME.tmp<pid>-<n>" beside NAME, then renames it.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(".validator.tmp") == std::string::npos) continue;
    std::error_code removeError;
    if (std::filesystem::remove(entry.path(), removeError))
      qm::Log::info("Removed " + entry.path().string() + " left by an interrupted write");
  }
}

bool MediaDownload::isRunning(const std::string& finalPath) {
  std::lock_guard lock(runningMutex);
  return runningPaths.count(finalPath) > 0;
}

void MediaDownload::cancel() {
  std::lock_guard lock(filesMutex_);
  if (cancelled_.exchange(true)) return;
  // From here on the worker opens the part no more; what it still writes goes to the removed file.
  request_->cancelDownload();
  removeQuietly(partPath(finalPath_));
  removeQuietly(validatorPath(finalPath_));
  release(finalPath_, this);
}

void MediaDownload::checkHead(const HTTP::Response& response) {
  const int32_t status = response.status;
  if (status == 301 || status == 302 || status == 307) return; // followed; its body is dropped
  // A resumed part that holds every byte already: its size and hash are checked at the end.
  if (status == 416 && !response.readBody) {
    headAccepted_ = true;
    return;
  }
  if (status == 206 && request_->resumeFrom < 0)
    throw HTTP::HTTPException("A 206 answer came to a request for the whole file");
  if (status != 200 && status != 206)
    throw HTTP::HTTPException("status " + std::to_string(status) + " " + response.message);
  // This client never asks for a content coding, so any is bytes that are not the object.
  const std::string coding = lower(response.GetHeader("content-encoding"));
  if (!coding.empty() && coding != "identity")
    throw HTTP::HTTPException("Content-Encoding \"" + coding + "\" was not asked for");
  const auto length = response.contentLength();
  if (!response.isChunked() && !length) {
    if (response.headers.contains("content-length"))
      throw HTTP::HTTPException("invalid Content-Length \"" + response.GetHeader("content-length").substr(0, 30) +
                                "\"");
    throw HTTP::HTTPException("no content-length");
  }
  if (options_.expected && length && !response.isChunked() &&
      static_cast<uint64_t>(response.bodyOffset + *length) != options_.expected->size) {
    throw HTTP::HTTPException("the answer's length " + std::to_string(response.bodyOffset + *length) +
                              " is not the manifest's " + std::to_string(options_.expected->size));
  }
  if (options_.resume && status == 200) {
    // The validator of this version goes beside the part, so a cut can be continued later.
    const std::string validator = validatorOf(response);
    if (validator.empty()) removeQuietly(validatorPath(finalPath_));
    else qm::FileSystem::writeAtomically(validatorPath(finalPath_), validator);
  }
  headAccepted_ = true;
}

qm::Result<void> MediaDownload::checkBody(const HTTP::Response& response) const {
  const bool wholeAlready = response.status == 416 && !response.readBody;
  if (response.status != 200 && response.status != 206 && !wholeAlready)
    return qm::fail("status " + std::to_string(response.status) + " " + response.message);
  const std::string part = partPath(finalPath_);
  const uint64_t size = sizeOf(part);
  if (wholeAlready) {
    if (size != static_cast<uint64_t>(response.bodyOffset))
      return qm::fail("the part holds " + std::to_string(size) + " bytes, not the server's " +
                      std::to_string(response.bodyOffset));
  } else if (!response.isChunked()) {
    // The reader stops early without an error only when cancelled, so the size on disk is what
    // tells a whole body.
    const uint64_t expected = static_cast<uint64_t>(response.bodyOffset + response.contentLength().value_or(0));
    if (size != expected)
      return qm::fail("incomplete body (" + std::to_string(size) + " of " + std::to_string(expected) + " bytes)");
  }
  if (size == 0) return qm::fail("empty body");
  if (auto checked = MediaFileCheck::check(part, finalPath_); !checked) return checked;
  if (options_.expected) return ContentManifest::check(part, *options_.expected);
  return qm::success();
}

MediaDownload::Outcome MediaDownload::finish() {
  std::lock_guard lock(filesMutex_);
  const std::string part = partPath(finalPath_);
  Outcome outcome;
  outcome.uri = request_->uri().text();
  if (cancelled_) {
    outcome.cancelled = true;
    outcome.error = "cancelled"; // cancel() has cleaned up; the path may be another download's now
    return outcome;
  }
  auto response = request_->response();
  bool keepPart = false;
  if (auto e = request_->exception(); e && request_->cancelled()) {
    // Stopped by the shutdown: a resumable part is kept as after a cut, for the next start.
    outcome.cancelled = true;
    outcome.error = "cancelled";
    keepPart =
        options_.resume && headAccepted_ && sizeOf(part) > 0 && qm::FileSystem::exists(validatorPath(finalPath_));
  } else if (e) {
    outcome.error = request_->exceptionMessage();
    keepPart = options_.resume && headAccepted_ && wasCut(e) && sizeOf(part) > 0 &&
               qm::FileSystem::exists(validatorPath(finalPath_));
  } else if (!response) {
    outcome.error = "no response";
  } else {
    outcome.error = checkBody(*response).error();
  }
  if (outcome.error.empty()) {
    std::error_code ec;
    std::filesystem::rename(part, finalPath_, ec);
    if (ec) outcome.error = "cannot rename " + part + ": " + ec.message();
    else outcome.stored = true;
  }
  if (!outcome.stored && !keepPart) removeQuietly(part);
  if (!keepPart) removeQuietly(validatorPath(finalPath_));
  return outcome;
}
