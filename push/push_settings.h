// Names and built-in defaults of the push bridge's settings, read through engine().settings so
// that a run-time override (--set PushAppKey=...) or a stored value comes first. Any thread.
#pragma once

#include "platform/core/settings.h"

#include <string>

namespace PushSettings {

// The push service's application key: it names this application's topics on the broker. It is
// not a secret (every copy of the application carries it); the sender needs its own login.
inline constexpr const char* kAppKey = "PushAppKey";
inline constexpr const char* kAppKeyDefault = "a8c3e0b7d19f6e2a5b4d";

inline std::string appKey(const qm::Settings& s) { return s.getString(kAppKey, kAppKeyDefault); }

} // namespace PushSettings
