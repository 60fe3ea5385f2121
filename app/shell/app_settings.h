// Names and built-in defaults of the application's configuration settings. They are read
// through engine().settings, so a run-time override (the host's --content-url, --set KEY=VALUE)
// comes before a stored value, and the default below before nothing. Any thread may read them
// (Settings is thread-safe).
#pragma once

#include "media/content_settings.h"
#include "platform/core/settings.h"

#include <cstdint>
#include <string>

namespace AppSettings {

// The stored language choice: "ES" or "EN".
inline constexpr const char* kLanguage = "Language";
// Whether texts are read aloud when they open: 1 on, anything else off (the default).
inline constexpr const char* kReadAloud = "ReadAloud";

// The content server's folder and the download size limits belong to the media layer.
using ContentSettings::contentBaseUrl;
using ContentSettings::kContentBaseUrl;
using ContentSettings::kContentBaseUrlDefault;
using ContentSettings::kMaxPictureBytes;
using ContentSettings::kMaxVideoBytes;
using ContentSettings::maxPictureBytes;
using ContentSettings::maxVideoBytes;

// The publisher's contact address for the mail button.
inline constexpr const char* kContactMail = "ContactMail";
inline constexpr const char* kContactMailDefault = "contacto@quillmere.example";

// The publisher's course page for the web button.
inline constexpr const char* kCourseUrl = "CourseUrl";
inline constexpr const char* kCourseUrlDefault = "https://www.quillmere.example/catalogo/primaria/cursos/science";

inline std::string contactMail(const qm::Settings& s) { return s.getString(kContactMail, kContactMailDefault); }
inline std::string courseUrl(const qm::Settings& s) { return s.getString(kCourseUrl, kCourseUrlDefault); }

} // namespace AppSettings
