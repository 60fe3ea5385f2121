#include "media/videos_manager.h"

#include "media/content_settings.h"
#include "media/media_download.h"
#include "media/request.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/net/network_config.h"
#include "platform/ui/text.h"

#include <filesystem>

namespace {

// The pop-ups are optional scene references, so a null panel is simply skipped.
void show(qm::SceneObject* panel, bool shown) {
  if (panel) panel->setActive(shown);
}

} // namespace

videosManager::videosManager()
    : imageNameList(defaultImageNames()), manifest_(std::make_shared<ManifestState>()), transfer_(this) {}

// Transfers can outlast this component and their callbacks work on it by reference, so the slot is
// detached before any member is destroyed.
videosManager::~videosManager() { transfer_.detach(); }

const std::vector<std::string>& videosManager::defaultImageNames() {
  static const std::vector<std::string> names = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};
  return names;
}

std::string videosManager::storedPath(const std::string& name, const std::string& extension) const {
  return engine().paths.dataDir.string() + "/" + name + extension;
}

std::string videosManager::contentUrl(const std::string& objectName) const {
  return ContentSettings::contentBaseUrl(engine().settings) + objectName;
}

void videosManager::start() {
  totalProgress = 100 * static_cast<int32_t>(imageNameList.size());
  MediaDownload::removeStaleTemporaries(engine().paths.dataDir.string());
  if (engine().application.reachability() == qm::Reachability::NotReachable) {
    show(internetPopUp, true);
    qm::Log::info("Pictures: none fetched (no network)");
    return;
  }
  show(internetPopUp, false);
  loadManifest();
}

// The lock covers only the copying of the pointer. The caller's copy keeps that manifest alive
// even if the worker publishes another result meanwhile.
std::shared_ptr<const ContentManifest> videosManager::manifest() const {
  std::lock_guard lock(manifest_->mutex);
  return manifest_->manifest;
}

void videosManager::loadManifest() {
  imagesWaitForManifest_ = true;
  std::shared_ptr<HTTP::Request> request;
  try {
    request = std::make_shared<HTTP::Request>("GET", contentUrl(ContentManifest::kFileName), false);
  } catch (const std::exception& e) {
    qm::Log::warning(std::string("No content manifest: ") + e.what());
    manifest_->ready = true;
    return;
  }
  request->maximumBodyBytes = ContentManifest::kMaxBytes;
  std::vector<std::pair<std::string, std::string>> pictures; // object name, stored file
  for (const auto& name : imageNameList) pictures.emplace_back(name + ".jpeg", storedPath(name, ".jpeg"));
  // Parsing and hashing run on the worker; the main thread only sees the result.
  request->Send([state = manifest_, request, pictures](const std::string& text) {
    std::shared_ptr<ContentManifest> manifest;
    auto response = request->response();
    if (!response && request->cancelled()) {
      // The request has said so; the shutdown is under way and nothing waits for the manifest.
    } else if (!response) {
      qm::Log::warning("No content manifest: " + request->exceptionMessage());
    } else if (response->status != 200) {
      qm::Log::info("No content manifest (status " + std::to_string(response->status) + ")");
    } else {
      if (auto parsed = ContentManifest::parse(text)) {
        manifest = std::make_shared<ContentManifest>(std::move(parsed).value());
        qm::Log::info("Content manifest lists " + std::to_string(manifest->size()) + " files");
      } else {
        // The files are then fetched without the manifest's check, as when there is none.
        qm::Log::warning("Content manifest refused: " + parsed.error());
      }
    }
    if (manifest) {
      for (const auto& [object, file] : pictures) {
        const auto* entry = manifest->find(object);
        if (!entry || !qm::FileSystem::exists(file)) continue;
        if (auto checked = ContentManifest::check(file, *entry); !checked) {
          qm::Log::warning("Stored picture " + object + " is not the server's (" + checked.error() +
                           "); it is fetched again");
          qm::FileSystem::remove(file);
        }
      }
    }
    std::lock_guard lock(state->mutex);
    state->manifest = std::move(manifest);
    state->ready = true;
  });
}

MediaDownload::Options videosManager::downloadOptions(const std::string& objectName) const {
  MediaDownload::Options options;
  const bool video = objectName.ends_with(".mp4");
  options.maximumBytes =
      video ? ContentSettings::maxVideoBytes(engine().settings) : ContentSettings::maxPictureBytes(engine().settings);
  // Only videos continue from a partial transfer; a picture starts over.
  options.resume = video;
  if (auto m = manifest())
    if (const auto* entry = m->find(objectName)) options.expected = *entry;
  return options;
}

void videosManager::update() {
  // Clearing the waiting flag first makes this a single launch, although ready stays true in every
  // later frame.
  if (imagesWaitForManifest_ && manifest_->ready.load()) {
    imagesWaitForManifest_ = false;
    downloadImages();
  }
  if (ProgressText) ProgressText->text = progress.get();
  // Both flags must agree before the pop-up comes down. The worker's callback raises
  // downloadingComplete before it clears isDownloading, and a frame falling between the two writes
  // matches neither this test nor the one that shows the pop-up.
  if (downloadingComplete && !isDownloading) {
    downloadingComplete = false;
    progress.set("");
    show(downloadPopUp, false);
  }
  if (!downloadingComplete && isDownloading) show(downloadPopUp, true);
  // Once the pictures are complete, every later frame ends here. The pop-up raised in the frame
  // that found them complete is hidden by the next one.
  if (downloadingCompleteImages) {
    if (!isDownloadingImages) show(downloadImagesPopUp, false);
    return;
  }
  // Twelve is the number of pictures on the server, whatever the designer's list holds.
  if (isDownloadingImages && videosProgress.size() >= 12) {
    show(downloadImagesPopUp, true);
    relaseDownload();
  }
}

void videosManager::downloadImages() {
  // Shared by this call's transfers: it numbers the "exists" lines and tells when the last
  // picture has ended, stored or not.
  auto counter = std::make_shared<std::atomic<int>>(0);
  const int total = static_cast<int>(imageNameList.size());
  // One line once every picture of this call has ended (scripts wait for it), after every
  // "Added video" line.
  auto ended = transfer_.whileOwnerLives([total](videosManager& self) {
    qm::Log::info("Pictures: " + std::to_string(self.videosProgress.size()) + " of " + std::to_string(total) +
                  " stored");
  });
  for (const auto& name : imageNameList) {
    isDownloadingImages = true;
    const std::string url = contentUrl(name + ".jpeg");
    const std::string file = storedPath(name, ".jpeg");
    if (qm::FileSystem::exists(file)) {
      const int n = ++*counter;
      qm::Log::info("exists " + std::to_string(n) + " images");
      videosProgress.set(url, 100);
      if (n == total) ended();
      continue;
    }
    // A picture counts as present once it is stored whole, not when its last byte arrives:
    // an error page or a cut transfer must not count, and is fetched again at the next start.
    // Its line is written before the entry is published, so whoever sees twelve entries
    // finds twelve lines.
    auto stored = transfer_.whileOwnerLives([](videosManager& self, const std::string& uri) {
      if (!self.videosProgress.contains(uri)) qm::Log::info("Added video " + uri);
      self.videosProgress.set(uri, 100);
    });
    auto download = MediaDownload::start(
        url, file,
        [counter, total, name, stored, ended](const MediaDownload::Outcome& outcome) {
          if (outcome.stored) stored(outcome.uri);
          else if (!outcome.cancelled) qm::Log::error("Picture " + name + " was not downloaded: " + outcome.error);
          if (++*counter == total && !outcome.cancelled) ended();
        },
        [](int32_t) {}, downloadOptions(name + ".jpeg"));
    if (!download) {
      qm::Log::error("Picture " + name + " was not requested: " + download.error());
      if (++*counter == total) ended();
    }
  }
}

// Ends the picture phase when the sum reaches the total: twelve entries of 100 make 1200 against
// 1200. update() then takes the pop-up down.
void videosManager::relaseDownload() {
  completeProgress = static_cast<int32_t>(videosProgress.sum());
  qm::Log::info(std::to_string(completeProgress));
  if (completeProgress >= totalProgress) {
    isDownloadingImages = false;
    downloadingCompleteImages = true;
  }
}

// Not a pure query despite being const: a stored video whose size differs from the manifest's is
// deleted here. Until the manifest is in, or when it does not list the video, existence alone is
// enough.
bool videosManager::checkVideoExists(const std::string& videoName) const {
  const std::string file = storedPath(videoName, ".mp4");
  if (!qm::FileSystem::exists(file)) return false;
  auto m = manifest();
  const auto* entry = m ? m->find(videoName + ".mp4") : nullptr;
  if (!entry) return true;
  // With an error code the size query does not throw; a size that cannot be read is treated like a
  // wrong one.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size == entry->size) return true;
  qm::Log::warning("Stored video " + videoName + " is not the server's size; it is fetched again");
  qm::FileSystem::remove(file);
  return false;
}

bool videosManager::isVideoDownloadRunning(const std::string& videoName) {
  // Running transfers are looked up by destination file, so this path must be spelled exactly as
  // storedPath() builds it; being static, it cannot call that method.
  return MediaDownload::isRunning(qm::engine().paths.dataDir.string() + "/" + videoName + ".mp4");
}

void videosManager::downloadVideo(std::string videoName) {
  const std::string file = storedPath(videoName, ".mp4");
  if (MediaDownload::isRunning(file)) {
    // One transfer per file: asking again for the running one just shows its pop-up.
    if (transfer_.runs(file) && isDownloading) {
      show(downloadPopUp, true);
    } else {
      qm::Log::warning("Video " + videoName + " is being downloaded already; try again when it ends");
    }
    return;
  }
  // Set before the transfer starts, because its completion may arrive on a worker straight away
  // and clear the flag; setting it afterwards would overwrite that.
  isDownloading = true;
  actualDownloadingVideo = videoName;
  startTransfer(videoName + ".mp4", file, false);
}

void videosManager::dlTest() {
  const std::string file = engine().paths.dataDir.string() + "/test.txt";
  if (MediaDownload::isRunning(file)) {
    qm::Log::warning("The test download is running already");
    return;
  }
  isDownloading = true;
  startTransfer("test.txt", file, true);
}

void videosManager::startTransfer(const std::string& objectName, const std::string& destination, bool isTest) {
  auto done = [objectName, isTest](videosManager& self, const MediaDownload::Outcome& outcome) {
    if (isTest) {
      if (outcome.stored) qm::Log::info("downloadTestComplete");
      else if (!outcome.cancelled) qm::Log::error("Test download failed: " + outcome.error);
      return;
    }
    if (!outcome.stored && !outcome.cancelled)
      qm::Log::error("Video download failed: " + objectName + ": " + outcome.error);
    self.downloadingComplete = true;
    self.isDownloading = false;
  };
  auto onProgress = [](videosManager& self, int32_t percent) {
    qm::Log::info(std::to_string(percent));
    self.progress.set(std::to_string(percent) + " %");
  };
  qm::Result<void> started = qm::fail("offline: nothing is fetched");
  if (!qm::NetworkConfig::offline())
    started = transfer_.start(contentUrl(objectName), destination, done, onProgress, downloadOptions(objectName));
  if (!started) {
    if (qm::NetworkConfig::offline()) qm::Log::warning("Offline: " + objectName + " is not fetched");
    else qm::Log::error("Download of " + objectName + " was not started: " + started.error());
    Req.reset();
    // Back to idle through the per-frame step, which takes the pop-up down.
    downloadingComplete = true;
    isDownloading = false;
    return;
  }
  Req = transfer_.request();
}

void videosManager::cancelDownload() {
  if (!Req) return;
  // The transfer is cancelled before the text is cleared, otherwise a late progress callback could
  // write a percentage back.
  qm::Log::info("Cancel in Manager");
  // The stored file (if any) is whole and stays; the transfer removes its own part file once
  // its worker has let go of it, and its late callbacks are ignored.
  transfer_.cancel();
  progress.set("");
  if (ProgressText) ProgressText->text.clear();
  isDownloading = false;
  downloadingComplete = false;
  Req.reset();
  // No completion will arrive to take the pop-up down through the per-frame step.
  show(downloadPopUp, false);
}

void videosManager::deleteVideo(std::string videoName) {
  const std::string file = storedPath(videoName, ".mp4");
  // A missing file is only logged, so deleting the same video twice does no harm.
  const bool exists = qm::FileSystem::exists(file);
  qm::Log::info(exists ? "True" : "False");
  if (exists) qm::FileSystem::remove(file);
}

// imageNameList can be replaced through this registration after construction, which is why
// start(), not the constructor, computes totalProgress.
void videosManager::reflect(qm::TypeBuilder<videosManager>& t) {
  t.field("downloadPopUp", &videosManager::downloadPopUp)
      .field("downloadImagesPopUp", &videosManager::downloadImagesPopUp)
      .field("internetPopUp", &videosManager::internetPopUp)
      .field("ProgressText", &videosManager::ProgressText)
      .field("imageNameList", &videosManager::imageNameList)
      .op("downloadVideo", &videosManager::downloadVideo)
      .op("cancelDownload", &videosManager::cancelDownload)
      .op("deleteVideo", &videosManager::deleteVideo)
      .op("dlTest", &videosManager::dlTest);
}
