// Names and built-in defaults of the application's configuration settings. They are read
// through engine().settings, so a run-time override (the host's --content-url, --set KEY=VALUE)
// comes before a stored value, and the default below before nothing. Any thread may read them
// (Settings is thread-safe).
#pragma once

#include "platform/core/settings.h"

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

inline std::string contentBaseUrl(const qm::Settings& s) { return s.getString(kContentBaseUrl, kContentBaseUrlDefault); }
inline std::string contactMail(const qm::Settings& s) { return s.getString(kContactMail, kContactMailDefault); }
inline std::string courseUrl(const qm::Settings& s) { return s.getString(kCourseUrl, kCourseUrlDefault); }

} // namespace AppSettings
