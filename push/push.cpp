/*
 * Connects the plugin bridge's notification event to the log. The listener is keyed by the
 * component's own address, so onDestroy can remove exactly what start added.
 */
#include "push/push.h"

#include "push/push_settings.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

void Push::start() {
  // The listener goes on before the service starts, so a notification delivered early already
  // finds it.
  LibVelmora::onRemoteNotification.add([this](const std::optional<std::string>& message,
                                              const std::optional<LibVelmora::InfoMap>& info,
                                              bool running) { onNotification(message, info, running); },
                                       this);
  qm::Log::info("velmora start");
  Register();
}

void Push::Register() {
  // Registration follows start because start makes the scene object that receives the plugin's
  // answers.
  LibVelmora::start(PushSettings::appKey(engine().settings));
  LibVelmora::registerDevice();
}

void Push::onDestroy() { LibVelmora::onRemoteNotification.removeKey(this); }

void Push::onNotification(const std::optional<std::string>& message, const std::optional<LibVelmora::InfoMap>& info,
                          bool appIsRunning) {
  qm::Log::info("Notification message: " + message.value_or("(none)"));
  qm::Log::info("Notification info: " + (info ? nlohmann::json(*info).dump() : std::string("(none)")));
  qm::Log::info(std::string("Notification app running: ") + (appIsRunning ? "true" : "false"));
}

void Push::reflect(qm::TypeBuilder<Push>&) {}
