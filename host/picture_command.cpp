/*
 * Sends one picture file through the engine's web fetch, blocks until it is done and sorts the
 * outcome into a read error, a placeholder or a picture to describe. Each of the three outcomes
 * stops the shared thread pool before the exit code is returned.
 */
#include "host/picture_command.h"

#include "host/file_argument.h"
#include "platform/core/thread_pool.h"
#include "platform/net/picture_decoder.h"
#include "platform/net/web_fetch.h"

#include <filesystem>
#include <ostream>

namespace {

// The decoder's stand-in for a picture it could not decode: 8x8, nameless, its checker.
bool isPlaceholder(const qm::Texture& t) {
  if (t.width() != 8 || t.height() != 8 || !t.name.empty()) return false;
  return t.format() == qm::TextureFormat::RGBA32 && t.pixels() == qm::PictureDecoder::placeholder()->pixels();
}

} // namespace

int runPictureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (auto code = checkFileArgument(args, "usage: quillmere picture FILE\n", out, err)) return *code;
  const std::string& file = args[0];
  std::error_code ec;
  // Nothing else runs while the picture is read and decoded on the transfer worker.
  qm::ThreadPool::shared().setLowPriority(false);
  const auto fetch = qm::WebFetch::getPicture("file://" + std::filesystem::absolute(file, ec).string());
  fetch->wait();
  int code = 0;
  if (!fetch->error().empty()) {
    err << "quillmere picture: cannot read " << file << "\n";
    // A file that was read but not decoded leaves the error empty, so only the placeholder gives
    // it away.
    code = 1;
  } else if (auto t = fetch->texture(); isPlaceholder(*t)) {
    err << "quillmere picture: " << file << " cannot be shown (not a picture, damaged, or over "
        << qm::PictureDecoder::maxPixels() << " pixels)\n";
    code = 1;
  } else {
    out << file << ": " << t->width() << "x" << t->height()
        << (t->format() == qm::TextureFormat::RGB24 ? " RGB" : " RGBA") << "\n";
  }
  qm::ThreadPool::shared().stop();
  return code;
}
