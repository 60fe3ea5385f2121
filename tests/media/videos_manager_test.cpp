// videosManager without a server: an unreachable network at start, the stored-video check and
// deletion, and a download that cannot start.
#include "media/videos_manager_test_scene.h"

#include "platform/core/file_system.h"

namespace {

TEST_F(VideosManagerTest, UnreachableNetworkShowsInternetPopUpAndFetchesNothing) {
  // All three tests report the network as unreachable, so building the scene starts no image
  // download.
  auto& m = build("https://127.0.0.1:1/quillmere360/", qm::Reachability::NotReachable);
  frames(3);
  EXPECT_TRUE(m.internetPopUp->activeSelf());
  EXPECT_FALSE(m.isDownloadingImages);
  EXPECT_FALSE(m.downloadingCompleteImages);
  EXPECT_EQ(m.videosProgress.size(), 0u);
  EXPECT_EQ(m.totalProgress, 1200);
  EXPECT_TRUE(storedFiles().empty());
}

TEST_F(VideosManagerTest, StoredVideoIsFoundAndDeleted) {
  auto& m = build("https://127.0.0.1:1/quillmere360/", qm::Reachability::NotReachable);
  frames(1);
  // Names are passed without an ending, and the manager adds ".mp4" to find the file.
  qmtest::writeFile(stored("VideoEarth.mp4"), "video");
  EXPECT_TRUE(m.checkVideoExists("VideoEarth"));
  EXPECT_FALSE(m.checkVideoExists("VideoWater"));
  m.deleteVideo("VideoEarth");
  EXPECT_FALSE(m.checkVideoExists("VideoEarth"));
  // deleteVideo logs whether there was a file to remove, so deleting twice does no harm and logs
  // "False".
  EXPECT_EQ(log.count("True"), 1u);
  m.deleteVideo("VideoEarth");
  EXPECT_EQ(log.count("False"), 1u);
}

TEST_F(VideosManagerTest, DownloadThatCannotStartReturnsToIdle) {
  auto& m = build("not an address/", qm::Reachability::NotReachable);
  frames(1);
  m.cancelDownload(); // nothing running: nothing happens
  EXPECT_FALSE(log.contains("Cancel in Manager"));
  // The pop-up is opened by hand so that its closing can be seen.
  m.downloadPopUp->setActive(true);
  m.downloadVideo("VideoEarth");
  EXPECT_TRUE(log.contains("Download of VideoEarth.mp4 was not started"));
  EXPECT_FALSE(m.Req);
  // The request is already gone when downloadVideo returns, but the idle state and the closed
  // pop-up are checked only after another frame has run.
  frames(1);
  EXPECT_FALSE(m.isDownloading);
  EXPECT_FALSE(m.downloadPopUp->activeSelf());
  EXPECT_TRUE(storedFiles().empty());
}

} // namespace
