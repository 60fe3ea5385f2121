// Process-wide settings of the engine's network fetches. Any thread may read or change them; a
// fetch reads them once when its transfer starts.
#pragma once

#include <string>

namespace qm {

class NetworkConfig {
public:
  // A PEM file of certificates trusted in addition to the system's (the local content server's
  // own authority). Empty: the system's store only. Certificate and host-name checks stay on.
  static void setCaFile(std::string path);
  static std::string caFile();
  // Readies OpenSSL and libcurl once for the process (before any transfer starts).
  static void initLibraries();
};

} // namespace qm
