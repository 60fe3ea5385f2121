// Names and built-in defaults of the application's configuration settings. They are read
// through engine().settings, so a run-time override (the host's --content-url, --set KEY=VALUE)
// comes before a stored value, and the default below before nothing. Any thread may read them
// (Settings is thread-safe).
#pragma once

#include "platform/core/settings.h"

#include <cstdint>
#include <string>

namespace AppSettings {

// The stored language choice: "ES" or "EN".
inline constexpr const char* kLanguage = "Language";

// Folder of the content server holding the videos and pictures; ends in "/quillmere360/".
inline constexpr const char* kContentBaseUrl = "ContentBaseUrl";
inline constexpr const char* kContentBaseUrlDefault = "https://content.quillmere.example/quillmere360/";

// The publisher's contact address for the mail button.
inline constexpr const char* kContactMail = "ContactMail";
inline constexpr const char* kContactMailDefault = "contacto@quillmere.example";

// The publisher's course page for the web button.
inline constexpr const char* kCourseUrl = "CourseUrl";
inline constexpr const char* kCourseUrlDefault = "https://www.quillmere.example/catalogo/primaria/cursos/science";

// Largest video and picture a download accepts, in bytes; a larger answer fails cleanly.
inline constexpr const char* kMaxVideoBytes = "MaxVideoBytes";
inline constexpr int kMaxVideoBytesDefault = 1024 * 1024 * 1024;
inline constexpr const char* kMaxPictureBytes = "MaxPictureBytes";
inline constexpr int kMaxPictureBytesDefault = 32 * 1024 * 1024;

inline std::string contentBaseUrl(const qm::Settings& s) { return s.getString(kContentBaseUrl, kContentBaseUrlDefault); }
inline std::string contactMail(const qm::Settings& s) { return s.getString(kContactMail, kContactMailDefault); }
inline std::string courseUrl(const qm::Settings& s) { return s.getString(kCourseUrl, kCourseUrlDefault); }
inline int64_t maxVideoBytes(const qm::Settings& s) { return s.getInt(kMaxVideoBytes, kMaxVideoBytesDefault); }
inline int64_t maxPictureBytes(const qm::Settings& s) { return s.getInt(kMaxPictureBytes, kMaxPictureBytesDefault); }

} // namespace AppSettings
