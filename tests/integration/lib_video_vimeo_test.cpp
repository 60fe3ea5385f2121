// Vimeo page resolution against a real nginx over TLS that plays both the service's page and
// its player host (both are settings): the page names the player configuration, whose first
// progressive file goes to the plugin. Every way it can fail — page or configuration not
// fetched, no marker on the page, a configuration nested too deeply or without a file — logs "Cannot load video " and
// hands the page address itself to the plugin. The plugin is the recording fake.
#include "media/lib_video_fake_plugin.h"

#include "media/media_components.h"

#include "platform/net/network_config.h"
#include "support/engine_fixture.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

std::string page(const std::string& configUrl) {
  return "<!DOCTYPE html><html><head><title>Earth from space</title></head><body>\n<script>window.playerConfigRequest "
         "= "
         "[\"GET\",\"" +
         configUrl + "\",true];</script>\n</body></html>\n";
}

std::string config(const std::string& firstUrl) {
  return R"({"request": {"files": {"progressive": [{"profile": 174, "width": 1280, "url": ")" + firstUrl +
         R"(", "fps": 25.0}, {"profile": 165, "url": "https://elsewhere.example/second.mp4"}]}}, "video": {"id": 76979871}})";
}

class LibVideoVimeoThreads : public EngineTest {
protected:
  LibVideoVimeoThreads() : nginx(options()) {
    registerMediaComponents(qm::TypeRegistry::global());
    plugin = FakeVideoPlugin::install();
    qm::NetworkConfig::setCaFile(qmtest::TestCertificates::get().caFile.string());
    host = "localhost:" + std::to_string(nginx.tlsPort());
    engine->settings.setOverride(LibVideo::kVimeoDomain, host);
    engine->settings.setOverride(LibVideo::kVimeoPlayerHost, host);
  }
  ~LibVideoVimeoThreads() override {
    qm::NetworkConfig::setCaFile("");
    qm::JavaBridge::global().clear();
  }
  static qmtest::NginxServer::Options options() {
    qmtest::NginxServer::Options o;
    o.tlsCert = qmtest::TestCertificates::get().localhost.cert;
    o.tlsKey = qmtest::TestCertificates::get().localhost.key;
    o.lifetime = std::chrono::seconds(120);
    return o;
  }
  void serve(const std::string& path, const std::string& body) {
    std::filesystem::create_directories((nginx.root() / path).parent_path());
    qmtest::writeFile(nginx.root() / path, body);
  }
  // Frames until the plugin has been asked to load `loads` times (a deadline, not a timing).
  bool framesUntilLoads(size_t loads) {
    return qmtest::waitFor([&] {
      engine->frame(0.02f);
      return plugin->count("Load") >= loads;
    });
  }

  qmtest::NginxServer nginx;
  std::shared_ptr<FakeVideoPlugin> plugin;
  std::string host;
};

TEST_F(LibVideoVimeoThreads, PageAndPlayerConfigurationGiveTheFirstProgressiveFile) {
  const std::string pageUrl = nginx.tlsUrl("/76979871");
  serve("76979871", page("https://" + host + "/video/76979871/config?h=5f1a"));
  serve("video/76979871/config", config("https://" + host + "/files/76979871-720p.mp4"));

  std::shared_ptr<Video> v;
  LibVideo::Instance().LoadVideo(pageUrl, [&](const std::shared_ptr<Video>& got) { v = got; });
  EXPECT_EQ(v, nullptr); // the page is fetched first
  ASSERT_TRUE(framesUntilLoads(1));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(plugin->withoutRefresh(),
            (std::vector<std::string>{"CreateVideo()", "Load(1, \"https://" + host + "/files/76979871-720p.mp4\")"}));
  EXPECT_EQ(v->File, pageUrl);
  EXPECT_TRUE(log.contains("\"progressive\":[{")); // the decoded configuration
  EXPECT_FALSE(log.contains("Cannot load video"));

  // A failed load resolves the page again on its reload: the page now names another file.
  serve("video/76979871/config", config("https://" + host + "/files/76979871-360p.mp4"));
  int fails = 0;
  v->OnFailLoad.add([&] { ++fails; });
  qm::JavaBridge::global().sendMessage("_LibVideo", "_OnFailLoad", "1");
  ASSERT_TRUE(framesUntilLoads(2));
  EXPECT_EQ(plugin->withoutRefresh().back(), "Load(2, \"https://" + host + "/files/76979871-360p.mp4\")");
  EXPECT_EQ(v->Id, 2);
  EXPECT_EQ(v->File, pageUrl);
  EXPECT_EQ(LibVideo::Instance().Videos.at(2), v);
  EXPECT_EQ(LibVideo::Instance().Videos.size(), 1u);
  EXPECT_EQ(fails, 0);
}

// The owner closes the video while its reload is still resolving the page: the player made once
// the page is resolved is unloaded at once instead of being taken for the closed video.
TEST_F(LibVideoVimeoThreads, AVideoUnloadedWhileItsReloadResolvesThePageGetsNoPlayer) {
  const std::string pageUrl = nginx.tlsUrl("/76979871");
  const std::string file = "https://" + host + "/files/76979871-720p.mp4";
  serve("76979871", page("https://" + host + "/video/76979871/config"));
  serve("video/76979871/config", config(file));
  std::shared_ptr<Video> v;
  LibVideo::Instance().LoadVideo(pageUrl, [&](const std::shared_ptr<Video>& got) { v = got; });
  ASSERT_TRUE(framesUntilLoads(1));
  ASSERT_NE(v, nullptr);
  qm::JavaBridge::global().sendMessage("_LibVideo", "_OnFailLoad", "1");
  engine->frame(0.02f);
  engine->frame(1.0f); // the reload starts fetching the page
  v->Unload();
  ASSERT_TRUE(framesUntilLoads(2));
  EXPECT_EQ(plugin->withoutRefresh(),
            (std::vector<std::string>{"CreateVideo()", "Load(1, \"" + file + "\")", "Unload(1)", "CreateVideo()",
                                      "Load(2, \"" + file + "\")", "Unload(2)"}));
  EXPECT_TRUE(LibVideo::Instance().Videos.empty());
  EXPECT_EQ(v->Id, 1);
}

TEST_F(LibVideoVimeoThreads, AnUnresolvablePageGoesToThePluginAsItIs) {
  const std::string configUrl = "https://" + host + "/video/1/config";
  struct Case {
    const char* name;
    std::string page;   // empty: not served
    std::string config; // empty: not served
    std::string error;
  } cases[] = {
      {"page not found", "", "", "Cannot load video 404 Not Found"},
      {"no marker on the page", "<html><body>Private video</body></html>", "",
       "Cannot load video no player configuration address in "},
      {"marker of another player host", page("https://player.vimeo.com/video/1/config"), config("https://x/1.mp4"),
       "Cannot load video no player configuration address in "},
      {"configuration not found", page(configUrl), "", "Cannot load video 404 Not Found"},
      {"configuration not JSON", page(configUrl), "<html>busy</html>", "Cannot load video the player configuration "},
      {"configuration nested 100000 deep", page(configUrl), std::string(100000, '[') + std::string(100000, ']'),
       "Cannot load video the player configuration " + configUrl + " is not JSON: line 1, column 257: nested deeper"},
      {"no progressive file", page(configUrl), R"({"request": {"files": {"progressive": []}}})",
       "Cannot load video no progressive video file in "},
      {"progressive url not a text", page(configUrl), R"({"request": {"files": {"progressive": [{"url": 7}]}}})",
       "Cannot load video no progressive video file in "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    std::filesystem::remove_all(nginx.root() / "video");
    const std::string name = "page" + std::to_string(n);
    if (!c.page.empty()) serve(name, c.page);
    if (!c.config.empty()) serve("video/1/config", c.config);
    plugin->calls.clear();
    log.clear();

    const std::string pageUrl = nginx.tlsUrl("/" + name);
    std::shared_ptr<Video> v;
    LibVideo::Instance().LoadVideo(pageUrl, [&](const std::shared_ptr<Video>& got) { v = got; });
    ASSERT_TRUE(framesUntilLoads(1));
    EXPECT_EQ(plugin->withoutRefresh(),
              (std::vector<std::string>{"CreateVideo()", "Load(" + std::to_string(n) + ", \"" + pageUrl + "\")"}));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->File, pageUrl);
    bool logged = false;
    for (const auto& line : log.lines())
      if (line.level == qm::LogLevel::Error && line.text.starts_with(c.error)) logged = true;
    EXPECT_TRUE(logged) << "no error line starting " << c.error;
    v->Unload();
  }
}

} // namespace
