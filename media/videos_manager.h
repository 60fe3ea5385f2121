// The store of downloadable media: the four topic videos and twelve extra panorama pictures are
// fetched once from the content server into the private storage directory. At start it checks
// the network, reads the server's manifest (when it has one; stored pictures that do not match
// it are removed), then fetches every missing picture at once; buttons download, cancel and
// delete a topic video and run a test download; other components ask whether a video is stored.
// Every transfer goes through MediaDownload, so a file under its final name is always whole.
// Threading: steps and operations on the main thread. The HTTP workers call the transfer
// callbacks, which touch only `progress` (lock-guarded), the atomic flags, the picture counter
// and `videosProgress` (lock-guarded); scene objects are touched by the per-frame step only.
#pragma once

#include "media/content_manifest.h"
#include "media/media_download.h"
#include "media/progress_map.h"
#include "media/transfer_slot.h"
#include "platform/core/shared_text.h"
#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {
class Text;
}
namespace HTTP {
class Request;
}

class videosManager : public qm::Component {
public:
  videosManager();
  ~videosManager() override;

  // Percentage of the running video download ("45 %"); empty when none.
  qm::SharedText progress;
  qm::SceneObject* downloadPopUp = nullptr;
  qm::SceneObject* downloadImagesPopUp = nullptr;
  qm::SceneObject* internetPopUp = nullptr;
  std::atomic<bool> isDownloading{false};
  std::atomic<bool> downloadingComplete{false};
  bool isDownloadingImages = false;
  bool downloadingCompleteImages = false;
  std::string actualDownloadingVideo;
  // The running video or test request; null when none.
  std::shared_ptr<HTTP::Request> Req;
  qm::Text* ProgressText = nullptr;
  std::vector<std::string> imageNameList;
  int32_t totalProgress = 0;
  // Picture URL -> 100 for each picture known to be stored whole.
  ProgressMap videosProgress;
  int32_t completeProgress = 0;

  void start() override;
  void update() override;

  // Whether dataDir/videoName.mp4 exists (a whole file: downloads land there only when complete)
  // and, when the manifest lists it, has the manifest's size.
  bool checkVideoExists(const std::string& videoName) const;
  // How a content object ("VideoEarth.mp4", "Water1.jpeg") is downloaded: the size limit of
  // its kind from the settings, the manifest's entry, and resuming for videos.
  MediaDownload::Options downloadOptions(const std::string& objectName) const;
  // The manifest read at start; null when the server has none or it was not read (yet).
  std::shared_ptr<const ContentManifest> manifest() const;
  void downloadVideo(std::string videoName);
  void cancelDownload();
  void deleteVideo(std::string videoName);
  void dlTest();
  void downloadImages();
  void relaseDownload();

  // Whether a download of this video (by this or any component) is running now.
  static bool isVideoDownloadRunning(const std::string& videoName);

  // The twelve downloadable picture names, in their order.
  static const std::vector<std::string>& defaultImageNames();
  // dataDir + "/" + name + extension.
  std::string storedPath(const std::string& name, const std::string& extension) const;

  static void reflect(qm::TypeBuilder<videosManager>& t);

private:
  // What the manifest request's worker and the main thread share.
  struct ManifestState {
    mutable std::mutex mutex;
    std::shared_ptr<const ContentManifest> manifest;
    std::atomic<bool> ready{false};
  };

  std::string contentUrl(const std::string& objectName) const;
  // Asks for the manifest; once it is in (or known to be missing), the picture downloads start.
  void loadManifest();
  // Starts a video or test transfer and makes it the current one; when it cannot start, logs
  // why and returns to idle.
  void startTransfer(const std::string& objectName, const std::string& destination, bool isTest);

  std::shared_ptr<ManifestState> manifest_;
  bool imagesWaitForManifest_ = false;
  // The video or test download; the picture downloads reach this component through it too.
  TransferSlot<videosManager> transfer_;
};
