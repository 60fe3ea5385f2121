// Turns an address given to "Load" into what the decoder opens: "apk://NAME" is a file below the
// package content folder (NAME relative, never leaving it), "file://PATH" and "/PATH" are local
// files, "http://" and "https://" go to the network. Local files are opened as "file:" + path
// and network addresses with network protocols only, so neither can pick the other's kind or
// any other FFmpeg protocol; local files are read by the MP4/MOV demuxer alone (no playlist or
// concat list). Pure functions; any thread.
#pragma once

#include "platform/core/result.h"

#include <filesystem>
#include <string>

class VideoAddress {
public:
  std::string url; // for avformat_open_input
  bool network = false;

  // The address to open, or why it is refused.
  static qm::Result<VideoAddress> resolve(const std::string& address, const std::filesystem::path& packageDir);
  // The FFmpeg protocols either kind may use.
  static const char* protocolWhitelist(bool network) { return network ? "http,https,tls,tcp" : "file"; }
};
