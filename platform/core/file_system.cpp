#include "platform/core/file_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

Result<void> writeAll(int fd, const char* data, size_t size, const std::string& what) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write " + what + ": " + std::strerror(errno));
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return success();
}

Result<void> writeFile(const std::filesystem::path& path, const char* data, size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  Result<void> written = writeAll(fd, data, size, path.string());
  if (::close(fd) != 0 && written) return fail("cannot close " + path.string() + ": " + std::strerror(errno));
  return written;
}

} // namespace

// True only for a regular file, or a link to one; a directory or a failed lookup gives false.
bool FileSystem::exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// False means either that nothing was there or that removal failed.
bool FileSystem::remove(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

namespace {

// The whole file read straight into its container, sized from the file's length up front (and
// grown if the file grew meanwhile); an error when reading fails part-way.
template <class Container> Result<Container> readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  Container data;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  size_t filled = 0;
  data.resize(ec ? 65536 : static_cast<size_t>(size) + 1); // one more byte sees the end
  for (;;) {
    in.read(reinterpret_cast<char*>(data.data() + filled), static_cast<std::streamsize>(data.size() - filled));
    filled += static_cast<size_t>(in.gcount());
    if (filled < data.size()) break;
    data.resize(data.size() * 2);
  }
  if (in.bad()) return fail("cannot read " + path.string() + ": " + std::strerror(errno));
  data.resize(filled);
  return data;
}

} // namespace

Result<std::string> FileSystem::readText(const std::filesystem::path& path) { return readWhole<std::string>(path); }

Result<std::vector<uint8_t>> FileSystem::readBytes(const std::filesystem::path& path) {
  return readWhole<std::vector<uint8_t>>(path);
}

Result<void> FileSystem::writeText(const std::filesystem::path& path, const std::string& text) {
  return writeFile(path, text.data(), text.size());
}

Result<void> FileSystem::writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  return writeFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Result<void> FileSystem::writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
  auto dir = path.parent_path();
  if (!dir.empty())
    if (auto made = ensureDirectory(dir); !made) return made;
  std::random_device rd;
  auto tmp = path;
  tmp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(rd());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + tmp.string() + ": " + std::strerror(errno));
  Result<void> written = writeAll(fd, bytes.data(), bytes.size(), tmp.string());
  if (written && ::fsync(fd) != 0) written = fail("cannot flush " + tmp.string() + ": " + std::strerror(errno));
  if (::close(fd) != 0 && written) written = fail("cannot close " + tmp.string() + ": " + std::strerror(errno));
  if (!written) {
    ::unlink(tmp.c_str());
    return written;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path.string() + ": " + std::strerror(err));
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return success();
}

std::optional<std::chrono::system_clock::time_point> FileSystem::creationTime(const std::filesystem::path& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0) return std::nullopt;
  // The mask says which times the file system really filled in.
  auto stamp = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
  auto since = std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

Result<void> FileSystem::ensureDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec && !std::filesystem::is_directory(path))
    return fail("cannot make directory " + path.string() + ": " + ec.message());
  return success();
}

} // namespace qm
