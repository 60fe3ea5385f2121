// One running application per data folder: an advisory lock (flock) on the folder's lock file
// DATA/quillmere.lock, taken at start and held to the end of the process (the system lets go of
// it when the process ends, by a kill too, so a lock is never left behind). A second process
// asking for the same folder is refused at once, without waiting; the file itself is never
// removed (removing it would let a third process lock a new file while the first holds the old).
// The lock belongs to the process: asking again in the same process gives the same holder, for as
// long as one is kept. Everything that sweeps leftovers of earlier runs from the folder (part
// files, temporaries) runs only in the process that holds it.
// Threading: acquire from any thread (a process-wide table under a lock); a holder is immutable.
#pragma once

#include "platform/core/result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qm {

class DataFolderLock {
public:
  static constexpr const char* kFileName = "quillmere.lock";

  enum class Refusal {
    InUse,       // another process holds the folder
    Unavailable, // the lock file cannot be made or locked (read-only folder, no locks on this file system)
  };
  struct Failure {
    std::string message;
    Refusal refusal = Refusal::Unavailable;
  };

  // Takes the lock of `folder` (which must exist), or gives the holder this process already has.
  static Result<std::shared_ptr<DataFolderLock>, Failure> acquire(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

private:
  DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}

  std::filesystem::path folder_;
  int fd_ = -1;
};

} // namespace qm
