// The sender's side of the push service, for a teacher or an operator: connects to the broker
// with the sender's own login (read from a credentials file made by tools/push_broker.sh),
// lists the registered devices from their retained data and publishes notifications to one
// device or to all of them. Every wait has the given deadline. Throws PushSender::Failure with
// a clear text when the broker cannot be reached, refuses the login or refuses a publish.
// Threading: one caller thread; the connection's thread only hands events over.
#pragma once

#include "plugins/push/broker_address.h"
#include "plugins/push/mqtt_client.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

class PushSender {
public:
  struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  struct Login {
    std::string broker; // mqtt:// or mqtts:// address
    std::string username, password;
    std::string caFile;
    // Reads {"broker", "username", "password", "caFile"}; throws std::invalid_argument.
    static Login read(const std::filesystem::path& file);
  };

  PushSender(const Login& login, std::string appKey, std::chrono::milliseconds deadline);
  ~PushSender();

  // Token → its data (a JSON text), for every device that has registered (logged in with the
  // application key) and not unregistered.
  std::map<std::string, std::string> devices();
  // Whether this one device is in that list (reads its data alone, not every device's).
  bool hasDevice(const std::string& token);
  // Publishes the notification {"message", "info"} at QoS 1 to one device, or to all with an
  // empty token, and answers whether the broker holds a session that takes it (a device's
  // session, online or waiting for its device's next start): false when the broker said it has
  // no subscriber for it.
  bool send(const std::string& token, const std::string& payload);

private:
  std::map<std::string, std::string> retainedData(const std::string& filter);
  // Subscribes and waits for the broker's answer.
  void subscribe(const std::string& topic);
  template <class Done> void waitUntil(Done done, const std::string& what);

  std::string appKey_;
  std::chrono::milliseconds deadline_;
  BrokerAddress broker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string refusal_, lastError_;
  std::map<int, bool> subacks_;
  std::map<int, int> pubacks_;
  std::map<std::string, std::string> data_;
  std::unique_ptr<MqttClient> client_;
};
