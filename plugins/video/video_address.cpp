/*
 * Sorts an address by its prefix into a package file, an absolute local file or a web address, and
 * refuses anything else with a reason. Local results name the file protocol; web addresses are
 * marked as network.
 */
#include "plugins/video/video_address.h"

#include <algorithm>
#include <cctype>

namespace {

// The prefix must be given in lower case, as only the address is folded.
bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == p;
         });
}

qm::Error refused(std::string why) { return qm::fail(std::move(why)); }

VideoAddress local(const std::string& path) { return VideoAddress{"file:" + path, false}; }

} // namespace

qm::Result<VideoAddress> VideoAddress::resolve(const std::string& address, const std::filesystem::path& packageDir) {
  // A C string ends at the NUL, so FFmpeg would see a shorter address than the one checked here.
  if (address.find('\0') != std::string::npos) return refused("address holds a NUL character");

  if (startsWithNoCase(address, "apk://")) {
    std::filesystem::path name(address.substr(6));
    if (name.empty()) return refused("empty package file name");
    // Joining a rooted name to packageDir below would discard the folder.
    if (name.has_root_path()) return refused("package file name is not relative");
    for (const auto& part : name)
      if (part == "..") return refused("package file name leaves the package");
    if (packageDir.empty()) return refused("no package content folder");
    return local((packageDir / name).lexically_normal().string());
  }
  if (startsWithNoCase(address, "file://")) {
    std::string path = address.substr(7);
    // Erases nine of the ten matched characters to keep the slash: "localhost/v/a.mp4" becomes
    // "/v/a.mp4".
    if (startsWithNoCase(path, "localhost/")) path.erase(0, 9);
    if (path.empty() || path[0] != '/') return refused("file address without an absolute path");
    return local(path);
  }
  if (!address.empty() && address[0] == '/') return local(address);
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) {
    VideoAddress a;
    // FFmpeg matches protocol names case-sensitively.
    size_t colon = address.find(':');
    a.url = address;
    // Only the scheme is lowered, since paths can be case-sensitive.
    std::transform(a.url.begin(), a.url.begin() + static_cast<std::ptrdiff_t>(colon), a.url.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    a.network = true;
    return a;
  }
  return refused("unsupported address");
}
