/*
 * Makes a small content pack and runs its server by calling two shell scripts. Start and stop both
 * go through server(), which hands the script the same state folder and port each time, so a stop
 * reaches the server an earlier start made. The port is picked at the first start and then kept,
 * so a restart with another folder stays on it.
 */
#include "integration/local_content_server.h"

#include <chrono>
#include <sstream>

namespace qmtest {

namespace {
const std::string kTools = QM_SOURCE_DIR "/tools/";
}

LocalContentServer::~LocalContentServer() {
  // The port is set before the script runs, so this also stops after a start that failed, and
  // again after an explicit stop.
  if (port_ != 0) stop();
}

CommandResult LocalContentServer::makePack(int seconds) {
  return runCommand({"env", "QM_CONTENT_PACK_EXE=" QM_CONTENT_PACK_EXE, "bash", kTools + "make_content_pack.sh",
                     "--picture-size", "512x256", "--video-size", "256x128", "--seconds", std::to_string(seconds),
                     "--fps", "10", pack_.str()},
                    "", std::chrono::seconds(120));
}

CommandResult LocalContentServer::start(const std::filesystem::path& folder) {
  if (port_ == 0) port_ = freeLoopbackPort();
  CommandResult started = server({"start", folder.empty() ? pack_.str() : folder.string()});
  if (started.exitCode == 0) {
    // The script prints the base address first and the CA file second; a failed start leaves both
    // as they were.
    std::istringstream lines(started.out);
    std::getline(lines, baseUrl_);
    std::getline(lines, caFile_);
  }
  return started;
}

CommandResult LocalContentServer::stop() { return server({"stop"}); }

::testing::AssertionResult LocalContentServer::serve(int seconds) {
  if (const auto made = makePack(seconds); made.exitCode != 0)
    return ::testing::AssertionFailure() << "make_content_pack.sh: " << made.out << made.err;
  if (const auto started = start(); started.exitCode != 0)
    return ::testing::AssertionFailure() << "content_server.sh start: " << started.err;
  return ::testing::AssertionSuccess();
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
