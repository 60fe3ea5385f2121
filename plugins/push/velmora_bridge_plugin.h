// The push-service plugin ("com.velmora.libvelmora.VelmoraBridge") over MQTT. "Start" and
// "StartWithServer" connect to the broker (the address setting, or the caller's) as the device:
// the login is the application key, the client id is the device token, made once and kept in
// private storage, and the session is kept by the broker, so notifications sent while the
// application was closed arrive at the next start. With no address set "Start" leaves the
// service off and says in one information line how to turn it on. "RegisterDevice" subscribes
// to the device's own topic and the application's broadcast and answers "_onRegisterDevice"
// with the token once the broker has granted both, or "_onFailToRegisterDevice" with the reason
// (at once for a refusal, after the registration time for a broker that cannot be reached, the
// network down included; the connection keeps retrying and a later success still answers
// "_onRegisterDevice"). An outage is logged once, when it begins, and again when it ends. The
// device's data (its defaults until "SetDeviceData") is published retained on its data topic
// for the sender to list. Each notification reaches "_LibVelmora" as
// "_onReceiveRemoteNotification" with "AppIsRunning" set. The token and any credentials are
// never logged.
// Threading: the methods are called on the main thread; the connection's thread answers
// through `deliver` (the bridge's sendMessage, any thread). Destruction stops the connection.
#pragma once

#include "plugins/push/broker_address.h"
#include "plugins/push/mqtt_client.h"

#include "platform/java/java_object.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class VelmoraBridgePlugin : public qm::JavaObject {
public:
  static constexpr const char* kClassName = "com.velmora.libvelmora.VelmoraBridge";
  static constexpr const char* kObjectName = "_LibVelmora";
  // The broker that "Start" uses (a setting the host reads; none is built in).
  static constexpr const char* kBrokerSetting = "PushBrokerUrl";

  // Object name, operation, text: a callback message.
  using Deliver = std::function<void(const std::string&, const std::string&, const std::string&)>;

  struct Config {
    std::string brokerUrl;            // for "Start"; empty: the service stays off
    std::string caFile;               // extra trusted authority for mqtts (the content server's works)
    std::filesystem::path storageDir; // private storage: the device token
    bool offline = false;             // the run is told there is no network (--offline): no connection
    std::chrono::milliseconds registrationTimeout{10000};
    std::chrono::milliseconds retryDelayMin{1000};
    std::chrono::milliseconds retryDelayMax{30000};
    Deliver deliver; // empty: the Java bridge's sendMessage
  };

  // The configuration of a run: the broker setting, the trusted authority (--ca-file), the
  // private storage and whether the run was told it is offline. A network that is merely down
  // at launch does not stop the service: it connects once the network is up. Main thread,
  // engine present.
  static Config configFromEngine();

  explicit VelmoraBridgePlugin(Config config);
  ~VelmoraBridgePlugin() override;

private:
  // `fromSetting`: "Start", whose address is the setting's.
  void start(const std::string& server, const std::string& appKey, bool fromSetting);
  void registerDevice();
  void unregisterDevice();
  void setData(std::optional<std::string> data);

  // Connection thread.
  void onConnected(bool accepted, bool refused, const std::string& why);
  void onMessage(const std::string& topic, const std::string& payload);
  void onSubscribed(int mid, bool granted);
  void onTick();

  // Sends a callback message unless the plugin is going; call with mutex_ held.
  void deliverLocked(const std::string& operation, const std::string& text);
  void failRegistrationLocked(const std::string& why);
  // Subscribes, or publishes the data, when connected and wanted; call without mutex_.
  void subscribeIfWanted();
  void publishDataIfWanted();
  static std::string defaultData();

  Config config_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::shared_ptr<MqttClient> client_;
  std::optional<BrokerAddress> broker_;
  std::string server_, appKey_, token_;
  std::string startError_;          // why the last start could not connect
  bool off_ = false;                // the last start found no broker set: quiet answers
  bool registrationWanted_ = false; // subscribed on every connection while true
  bool answerPending_ = false;      // a RegisterDevice waits for its answer within the deadline
  bool registered_ = false;         // "_onRegisterDevice" sent for the last RegisterDevice
  std::chrono::steady_clock::time_point answerDeadline_;
  int subscribeMid_ = -1;
  std::string lastError_;
  bool reportedDown_ = false;       // the warning for this outage is written
  std::optional<std::string> data_; // the caller's data, else the defaults
};
