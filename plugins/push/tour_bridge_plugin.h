// The guided-tour plugin ("com.velmora.libvelmora.TourBridge") over the push service's broker.
// "Join" (application key, class code, device name) connects as a device of the application
// (its key is the login) with a client id made afresh for this join, subscribes to the class's
// command topic and publishes the device's presence, retained, with the broker told to empty it
// should the connection be lost; "Leave" empties it and disconnects. "SendDirection" publishes
// the device's view direction (a JSON object, at most once per call: the caller paces it).
// Answers go to the scene object "_TourClient": "_onJoined" (the code) once the broker granted
// the command topic, "_onJoinFailed" (why) for a bad code or name, no broker set, a refusal,
// "_onCommand" (the payload; empty when the teacher ended the tour) for each command, the
// retained one first. A lost connection is retried with the push service's back-off and the
// device joins again. Nothing here logs the code's traffic or any login.
// Threading: the methods are called on the main thread; the connection's thread answers
// through `deliver` (the bridge's sendMessage, any thread). Destruction stops the connection.
#pragma once

#include "plugins/push/mqtt_client.h"

#include "platform/java/java_object.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TourBridgePlugin : public qm::JavaObject {
public:
  static constexpr const char* kClassName = "com.velmora.libvelmora.TourBridge";
  static constexpr const char* kObjectName = "_TourClient";
  static constexpr size_t kMaxNameLength = 24;

  using Deliver = std::function<void(const std::string&, const std::string&, const std::string&)>;

  struct Config {
    std::string brokerUrl; // the push service's broker; empty: tours cannot be joined
    std::string caFile;    // extra trusted authority for mqtts
    bool offline = false;  // the run is told there is no network
    std::chrono::milliseconds retryDelayMin{1000};
    std::chrono::milliseconds retryDelayMax{30000};
    Deliver deliver; // empty: the Java bridge's sendMessage
  };

  // The push service's broker setting and trusted authority, and whether the run is offline.
  // Main thread, engine present.
  static Config configFromEngine();

  explicit TourBridgePlugin(Config config);
  ~TourBridgePlugin() override;

private:
  void join(const std::string& appKey, const std::string& typedCode, const std::string& name);
  void leave();
  void sendDirection(const std::string& direction);

  // Connection thread.
  void onConnected(bool accepted, bool refused, const std::string& why);
  void onSubscribed(int mid, bool granted);
  void onMessage(const std::string& topic, const std::string& payload);

  void deliverLocked(const std::string& operation, const std::string& text);
  // Takes the client out (to be destroyed outside mutex_), emptying the presence first.
  std::shared_ptr<MqttClient> dropClientLocked();

  Config config_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::shared_ptr<MqttClient> client_;
  std::string code_, id_, name_;
  int subscribeMid_ = -1;
  bool joined_ = false;       // "_onJoined" sent for this join
  bool reportedDown_ = false; // the warning for this outage is written
};
