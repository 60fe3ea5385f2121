// For the integration tests: a content pack served as the README's run serves it: tools/make_content_pack.sh makes a small
// pack in a temporary folder and tools/content_server.sh serves it with nginx over HTTPS on a free
// loopback port, with its own certificate authority. The server stops with this object, and by
// itself after five minutes should a test die first. Test threads only.
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qmtest {

class LocalContentServer {
public:
  LocalContentServer() = default;
  ~LocalContentServer();
  LocalContentServer(const LocalContentServer&) = delete;
  LocalContentServer& operator=(const LocalContentServer&) = delete;

  // Makes the pack: small pictures and videos of `seconds` each.
  CommandResult makePack(int seconds);
  // Serves `folder` (by default the pack made here); on success baseUrl() and caFile() are set.
  CommandResult start(const std::filesystem::path& folder = {});
  CommandResult stop();
  // makePack, then start: a failure names the step and what the script said.
  ::testing::AssertionResult serve(int seconds);

  const std::filesystem::path& pack() const { return pack_.path(); }
  // The server's state folder: its CA, nginx configuration and access.log.
  const std::filesystem::path& state() const { return state_.path(); }
  int port() const { return port_; }
  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& caFile() const { return caFile_; }

private:
  CommandResult server(const std::vector<std::string>& args);

  TempDir pack_, state_;
  int port_ = 0;
  std::string baseUrl_, caFile_;
};

} // namespace qmtest
