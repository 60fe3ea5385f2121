/*
 * Looks for a living holder in a process-wide table before it opens and locks the folder's file.
 * The new holder owns the descriptor, and the table keeps only weak pointers, so the lock ends
 * with the last outside reference.
 */
#include "platform/core/data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace qm {

namespace {

std::mutex heldMutex;
// The folders this process holds, by their canonical path, while a holder is kept.
std::map<std::filesystem::path, std::weak_ptr<DataFolderLock>>& held() {
  // Left allocated on purpose, so it stays usable while static objects are destroyed at exit.
  static auto* folders = new std::map<std::filesystem::path, std::weak_ptr<DataFolderLock>>;
  return *folders;
}

} // namespace

Result<std::shared_ptr<DataFolderLock>, DataFolderLock::Failure>
DataFolderLock::acquire(const std::filesystem::path& folder) {
  std::error_code ec;
  // Different spellings of one folder, through links or "..", must give one key.
  std::filesystem::path key = std::filesystem::weakly_canonical(folder, ec);
  if (ec) key = std::filesystem::absolute(folder);
  // Held until the holder is entered: a second open by this process would conflict with its own
  // flock and be reported as InUse.
  std::lock_guard lock(heldMutex);
  if (auto it = held().find(key); it != held().end())
    if (auto holder = it->second.lock()) return holder;

  const std::filesystem::path file = key / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return Failure{"Cannot open the lock file " + file.string() + ": " + std::strerror(errno), Refusal::Unavailable};
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Failure{"Quillmere 360 is already running with " + key.string(), Refusal::InUse};
    return Failure{"Cannot lock " + file.string() + ": " + std::strerror(error), Refusal::Unavailable};
  }
  std::shared_ptr<DataFolderLock> holder(new DataFolderLock(key, fd));
  held()[key] = holder;
  return holder;
}

DataFolderLock::~DataFolderLock() {
  // Closing the file's only descriptor lets go of the lock.
  if (fd_ >= 0) ::close(fd_);
}

} // namespace qm
