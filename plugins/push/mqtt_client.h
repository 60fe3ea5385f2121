// One connection to an MQTT broker on libmosquitto, driven by a thread of its own: connects
// (TLS with certificate and host-name checks for mqtts), retries after a failure or a lost
// connection with a back-off that starts at retryDelayMin and doubles up to retryDelayMax, each
// wait shortened by up to a quarter at random (clients that lost one broker together come back
// spread out), and calls the handlers on that thread. subscribe() and publish()
// may be called from any thread; they answer -1 while there is no connection. The destructor
// disconnects and joins the thread; handlers are not called after it has begun.
#pragma once

#include "plugins/push/broker_address.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
class MosquittoLibrary;

class MqttClient {
public:
  struct Options {
    BrokerAddress broker;
    std::string clientId;           // empty: the broker picks one (only with a clean session)
    bool persistentSession = false; // the broker keeps subscriptions and queues QoS 1 messages
    bool version5 = false;          // MQTT 5 (reason codes on publish); else 3.1.1
    std::string username, password; // empty: anonymous
    std::string caFile;             // for mqtts: trusted authorities; empty: the system's store
    // Published by the broker when the connection is lost without a DISCONNECT (QoS 1).
    std::string willTopic, willPayload;
    bool willRetain = false;
    std::chrono::milliseconds retryDelayMin{1000};
    std::chrono::milliseconds retryDelayMax{30000};
    std::chrono::milliseconds connectTimeout{10000}; // for one attempt, up to the broker's answer
  };
  struct Handlers {
    // After each attempt: whether the broker accepted, and if not why (a refusal or a network error).
    std::function<void(bool accepted, bool refused, const std::string& why)> connected;
    std::function<void()> disconnected;
    std::function<void(const std::string& topic, const std::string& payload, bool retained)> message;
    // Per SUBSCRIBE: whether every topic was granted.
    std::function<void(int mid, bool granted)> subscribed;
    // Per QoS 1 PUBLISH: the broker's reason code (0 or 16: accepted; MQTT 5 only, else 0).
    std::function<void(int mid, int reason)> published;
    // About ten times a second, for deadlines of the owner.
    std::function<void()> tick;
  };

  MqttClient(Options options, Handlers handlers);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  bool connected() const { return connected_; }
  // An MQTT 5 reason code in words ("Not authorized").
  static std::string reasonText(int reason);
  int subscribe(const std::vector<std::string>& topics, int qos = 1);
  int unsubscribe(const std::vector<std::string>& topics);
  int publish(const std::string& topic, const std::string& payload, int qos = 1, bool retain = false);

private:
  void run();
  bool connectOnce();
  // Sleeps up to `delay`, ticking; false when stopping.
  bool pause(std::chrono::milliseconds delay);
  // The wait before the next attempt: from three quarters of the back-off to all of it.
  std::chrono::milliseconds jittered(std::chrono::milliseconds backoff);

  static void onConnect(mosquitto*, void* self, int rc, int flags, const struct mqtt5__property*);
  static void onDisconnect(mosquitto*, void* self, int rc, const struct mqtt5__property*);
  static void onMessage(mosquitto*, void* self, const struct mosquitto_message* m, const struct mqtt5__property*);
  static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                          const struct mqtt5__property*);
  static void onPublish(mosquitto*, void* self, int mid, int reason, const struct mqtt5__property*);

  Options options_;
  Handlers handlers_;
  const MosquittoLibrary& lib_;
  mosquitto* mosq_ = nullptr;
  std::atomic<bool> connected_{false};
  std::atomic<bool> stopping_{false};
  // Client thread only: the broker answered the current attempt; attempts so far.
  bool answered_ = false;
  int attempts_ = 0;
  std::minstd_rand random_{std::random_device{}()};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  std::thread thread_;
};
