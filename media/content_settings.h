// Names and built-in defaults of the settings for fetching content: where the content server's
// folder is and how large a download may be. They are read through engine().settings, so a
// run-time override (the host's --content-url, --set KEY=VALUE) comes before a stored value, and
// the default below before nothing. Any thread may read them (Settings is thread-safe).
#pragma once

#include "platform/core/settings.h"

#include <cstdint>
#include <string>

namespace ContentSettings {

// Folder of the content server holding the videos and pictures; ends in "/quillmere360/".
inline constexpr const char* kContentBaseUrl = "ContentBaseUrl";
inline constexpr const char* kContentBaseUrlDefault = "https://content.quillmere.example/quillmere360/";

// Largest video and picture a download accepts, in bytes; a larger answer fails cleanly.
inline constexpr const char* kMaxVideoBytes = "MaxVideoBytes";
inline constexpr int kMaxVideoBytesDefault = 1024 * 1024 * 1024;
inline constexpr const char* kMaxPictureBytes = "MaxPictureBytes";
inline constexpr int kMaxPictureBytesDefault = 32 * 1024 * 1024;

inline std::string contentBaseUrl(const qm::Settings& s) {
  return s.getString(kContentBaseUrl, kContentBaseUrlDefault);
}
inline int64_t maxVideoBytes(const qm::Settings& s) { return s.getInt(kMaxVideoBytes, kMaxVideoBytesDefault); }
inline int64_t maxPictureBytes(const qm::Settings& s) { return s.getInt(kMaxPictureBytes, kMaxPictureBytesDefault); }

} // namespace ContentSettings
