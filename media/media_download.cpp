#include "media/media_download.h"

#include "media/request.h"
#include "platform/core/log.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace {

std::mutex runningMutex;
std::set<std::string> runningPaths;

void release(const std::string& finalPath) {
  std::lock_guard lock(runningMutex);
  runningPaths.erase(finalPath);
}

std::optional<uint64_t> parseLength(const std::string& text) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool isChunked(const HTTP::Response& response) {
  std::string coding = response.GetHeader("transfer-encoding");
  for (auto& c : coding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return coding.find("chunked") != std::string::npos;
}

} // namespace

MediaDownload::MediaDownload(std::shared_ptr<HTTP::Request> request, std::string finalPath)
    : request_(std::move(request)), finalPath_(std::move(finalPath)) {}

std::shared_ptr<MediaDownload> MediaDownload::start(const std::string& url, const std::string& finalPath,
                                                    Completion done, Progress progress, std::string* error) {
  auto fail = [error](std::string why) -> std::shared_ptr<MediaDownload> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::shared_ptr<HTTP::Request> request;
  try {
    request = std::make_shared<HTTP::Request>("GET", url, false);
  } catch (const std::exception& e) {
    return fail("Bad download address \"" + url + "\": " + e.what());
  }
  request->AddHeader("Content-Type", "text/xml;charset=UTF-8");
  {
    std::lock_guard lock(runningMutex);
    if (!runningPaths.insert(finalPath).second) return fail("A download of " + finalPath + " is already running");
  }
  auto download = std::make_shared<MediaDownload>(request, finalPath);
  try {
    request->Send(
        [download, done = std::move(done)](const std::string&) {
          Outcome outcome = download->finish();
          release(download->finalPath_);
          if (done) done(outcome);
        },
        partPath(finalPath), std::move(progress));
  } catch (const std::exception& e) {
    release(finalPath);
    return fail(std::string("Cannot start the download of ") + url + ": " + e.what());
  }
  return download;
}

bool MediaDownload::isRunning(const std::string& finalPath) {
  std::lock_guard lock(runningMutex);
  return runningPaths.count(finalPath) > 0;
}

void MediaDownload::cancel() {
  cancelled_ = true;
  request_->cancelDownload();
}

MediaDownload::Outcome MediaDownload::finish() {
  const std::string part = partPath(finalPath_);
  Outcome outcome;
  outcome.uri = request_->uri().text();
  auto response = request_->response();
  std::error_code ec;
  if (request_->exception()) {
    outcome.error = request_->exceptionMessage();
  } else if (!response) {
    outcome.error = "no response";
  } else if (cancelled_) {
    outcome.error = "cancelled";
  } else if (response->status < 200 || response->status > 299) {
    outcome.error = "status " + std::to_string(response->status) + " " + response->message;
  } else if (!isChunked(*response)) {
    // The reader stops early without an error only when cancelled; a missing or unreadable
    // length leaves an empty file, so the size on disk is what tells a whole body.
    auto length = parseLength(response->GetHeader("content-length"));
    const auto size = std::filesystem::file_size(part, ec);
    if (!length) outcome.error = "no content-length";
    else if (ec || size != *length)
      outcome.error = "incomplete body (" + std::to_string(ec ? 0 : size) + " of " + std::to_string(*length) + " bytes)";
  }
  if (outcome.error.empty()) {
    std::filesystem::rename(part, finalPath_, ec);
    if (ec) outcome.error = "cannot rename " + part + ": " + ec.message();
    else outcome.stored = true;
  }
  if (!outcome.stored) std::filesystem::remove(part, ec);
  return outcome;
}
