#include "integration/local_content_server.h"

#include <chrono>
#include <sstream>

namespace qmtest {

namespace {
const std::string kTools = QM_SOURCE_DIR "/tools/";
}

LocalContentServer::~LocalContentServer() {
  if (port_ != 0) server({"stop"});
}

CommandResult LocalContentServer::makePack(int seconds) {
  return runCommand({"env", "QM_CONTENT_PACK_EXE=" QM_CONTENT_PACK_EXE, "bash", kTools + "make_content_pack.sh",
                     "--picture-size", "512x256", "--video-size", "256x128", "--seconds", std::to_string(seconds),
                     "--fps", "10", pack_.str()},
                    "", std::chrono::seconds(120));
}

CommandResult LocalContentServer::start() {
  port_ = freeLoopbackPort();
  CommandResult started = server({"start", pack_.str()});
  if (started.exitCode == 0) {
    std::istringstream lines(started.out);
    std::getline(lines, baseUrl_);
    std::getline(lines, caFile_);
  }
  return started;
}

CommandResult LocalContentServer::server(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"env",
                                   "QM_CONTENT_SERVER_DIR=" + state_.str(),
                                   "QM_CONTENT_SERVER_PORT=" + std::to_string(port_),
                                   "QM_CONTENT_SERVER_LIFETIME=300",
                                   "bash",
                                   kTools + "content_server.sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, "", std::chrono::seconds(60));
}

} // namespace qmtest
