// Process-wide settings of the engine's network fetches. Any thread may read or change them; a
// fetch reads them once when its transfer starts.
#pragma once

#include <string>

namespace qm {

class NetworkConfig {
public:
  // A PEM file of the certificate authorities to trust (the local content server's own). As
  // with curl's --cacert, a given file replaces the system's store, so a run that names its
  // authority never pays for parsing the system's; setAlsoSystemStore(true) adds the system's
  // back. Empty: the system's store only. Certificate and host-name checks stay on. Trust
  // material is loaded when the first TLS connection needs it.
  static void setCaFile(std::string path);
  static std::string caFile();
  static void setAlsoSystemStore(bool also);
  // Whether the system's store is trusted: always without a CA file.
  static bool systemStoreTrusted();
  // An offline run (the host's --offline): no connection is made at all; every TCP connect and
  // every http or https fetch fails at once with "Offline: …". file:// fetches still run.
  static void setOffline(bool offline);
  static bool offline();
  // At start, once: a write to a peer that has gone only fails its transfer.
  static void initProcess();
  // Opens OpenSSL (OpenSslLibrary) before the first transfer or TLS connection; libcurl is
  // readied when it is first opened (CurlLibrary).
  static void initLibraries();
};

} // namespace qm
