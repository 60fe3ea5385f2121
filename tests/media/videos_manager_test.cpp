// videosManager without a server: an unreachable network at start, and the stored-video check
// and deletion.
#include "media/videos_manager_test_scene.h"

#include "platform/core/file_system.h"

namespace {

TEST_F(VideosManagerTest, UnreachableNetworkShowsInternetPopUpAndFetchesNothing) {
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
  qmtest::writeFile(stored("VideoEarth.mp4"), "video");
  EXPECT_TRUE(m.checkVideoExists("VideoEarth"));
  EXPECT_FALSE(m.checkVideoExists("VideoWater"));
  m.deleteVideo("VideoEarth");
  EXPECT_FALSE(m.checkVideoExists("VideoEarth"));
  EXPECT_EQ(log.count("True"), 1u);
  m.deleteVideo("VideoEarth");
  EXPECT_EQ(log.count("False"), 1u);
}

TEST_F(VideosManagerTest, CancelWithoutDownloadDoesNothing) {
  auto& m = build("https://127.0.0.1:1/quillmere360/", qm::Reachability::NotReachable);
  frames(1);
  m.cancelDownload();
  EXPECT_FALSE(log.contains("Cancel in Manager"));
}

} // namespace
