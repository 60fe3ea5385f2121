/*
 * Offers the push service to the bridge: starting makes a broker connection, and registering
 * subscribes to the device's own and the application's common notifications, then publishes the
 * device's data. RegisterDevice records a wish; subscribeIfWanted acts on it once client, wish and
 * connection are all there, whichever comes last, and onSubscribed turns the broker's answer into
 * a delivery. Bridge calls and the connection's thread share the state under mutex_. Methods
 * ending in Locked expect it held, while the two ending in IfWanted take it themselves and must be
 * called without it.
 */
#include "plugins/push/velmora_bridge_plugin.h"

#include "plugins/push/device_token.h"
#include "plugins/push/push_topics.h"

#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/network_config.h"

#include <nlohmann/json.hpp>

#include <sys/utsname.h>

VelmoraBridgePlugin::Config VelmoraBridgePlugin::configFromEngine() {
  const qm::Engine& engine = qm::engine();
  Config config;
  config.brokerUrl = engine.settings.getString(kBrokerSetting, "");
  config.caFile = qm::NetworkConfig::caFile();
  config.storageDir = engine.paths.dataDir;
  // Counts as offline only when the reachability is fixed for the run; otherwise the client is
  // left to try.
  config.offline =
      engine.application.reachabilityFixed() && engine.application.reachability() == qm::Reachability::NotReachable;
  return config;
}

VelmoraBridgePlugin::VelmoraBridgePlugin(Config config) : qm::JavaObject(kClassName), config_(std::move(config)) {
  if (!config_.deliver) {
    config_.deliver = [](const std::string& object, const std::string& operation, const std::string& text) {
      qm::JavaBridge::global().sendMessage(object, operation, text);
    };
  }
  method("Start", [this](const qm::JavaArgs& a) {
    expectArgs("Start", a, 1);
    start(config_.brokerUrl, a[0].asString(), true);
    return qm::JavaValue();
  });
  method("StartWithServer", [this](const qm::JavaArgs& a) {
    expectArgs("StartWithServer", a, 2);
    start(a[0].asString(), a[1].asString(), false);
    return qm::JavaValue();
  });
  method("RegisterDevice", [this](const qm::JavaArgs& a) {
    expectArgs("RegisterDevice", a, 0);
    registerDevice();
    return qm::JavaValue();
  });
  method("UnregisterDevice", [this](const qm::JavaArgs& a) {
    expectArgs("UnregisterDevice", a, 0);
    unregisterDevice();
    return qm::JavaValue();
  });
  method("SetDefaultDeviceData", [this](const qm::JavaArgs& a) {
    expectArgs("SetDefaultDeviceData", a, 0);
    setData(std::nullopt);
    return qm::JavaValue();
  });
  method("SetDeviceData", [this](const qm::JavaArgs& a) {
    expectArgs("SetDeviceData", a, 1);
    setData(a[0].asString());
    return qm::JavaValue();
  });
}

VelmoraBridgePlugin::~VelmoraBridgePlugin() {
  std::shared_ptr<MqttClient> client;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Nothing is unsubscribed or cleared here: the registration outlives the run, and the broker's
    // persistent session keeps queuing notifications for the next start.
    client = std::move(client_);
  }
  client.reset(); // joins the connection's thread, outside the lock its handlers take
}

void VelmoraBridgePlugin::start(const std::string& server, const std::string& appKey, bool fromSetting) {
  std::shared_ptr<MqttClient> previous;
  {
    std::lock_guard lock(mutex_);
    // A start that failed left client_ null, so the same server and key are tried again then.
    if (client_ && server == server_ && appKey == appKey_) return; // already connected there
    previous = std::move(client_);
    server_ = server;
    appKey_ = appKey;
    broker_.reset();
    startError_.clear();
    // Only an empty setting means "off"; an empty address given to StartWithServer goes on to the
    // parser like any other.
    off_ = fromSetting && server.empty();
    if (off_) {
      startError_ = "the push service is off: no broker is set";
      qm::Log::info("push: off: no broker is set; to turn it on, set PushBrokerUrl to the school's broker "
                    "(mqtts://HOST:8883) in the settings file or with --set PushBrokerUrl=URL (docs/deploy.md)");
      return;
    }
  }
  // Joins the old connection's thread with mutex_ released, before the state for the new
  // connection is filled in.
  previous.reset();

  std::string error;
  std::optional<BrokerAddress> broker;
  std::string token;
  // The token comes last, so a bad key, a bad address or an offline run does not touch the storage
  // directory.
  try {
    if (!PushTopics::validAppKey(appKey)) throw std::invalid_argument("the application key cannot name a topic");
    broker = BrokerAddress::parse(server);
    if (config_.offline) throw std::runtime_error("the run is offline");
    token = DeviceToken::loadOrCreate(config_.storageDir);
  } catch (const std::exception& e) {
    error = e.what();
  }
  MqttClient::Options options;
  MqttClient::Handlers handlers;
  {
    std::lock_guard lock(mutex_);
    if (!error.empty()) {
      // The application is not told yet: the reason is kept and delivered when it calls
      // RegisterDevice.
      startError_ = "cannot start the push service: " + error;
      qm::Log::info("push: " + startError_);
      return;
    }
    broker_ = broker;
    token_ = token;
    lastError_.clear();
    reportedDown_ = false;
    qm::Log::info("push: connecting to " + broker_->text());
    options.broker = *broker_;
    options.clientId = token_;
    // The application key as login: it tells this application's devices from other clients.
    options.username = appKey_;
    options.password = appKey_;
    // Works together with the stored token as client id: the broker finds the same session again
    // at the next start.
    options.persistentSession = true;
    options.caFile = config_.caFile;
    options.retryDelayMin = config_.retryDelayMin;
    options.retryDelayMax = config_.retryDelayMax;
  }
  handlers.connected = [this](bool accepted, bool refused, const std::string& why) {
    onConnected(accepted, refused, why);
  };
  handlers.message = [this](const std::string& topic, const std::string& payload, bool) { onMessage(topic, payload); };
  handlers.subscribed = [this](int mid, bool granted) { onSubscribed(mid, granted); };
  handlers.tick = [this] { onTick(); };
  // Made outside mutex_: the client's thread runs these handlers, which take mutex_, while it holds
  // libmosquitto's callback lock, and making the client takes that lock too. Until client_ is set,
  // a handler that runs finds no client; a registration wanted from an earlier start is
  // subscribed here should the connection already be up.
  auto client = std::make_shared<MqttClient>(std::move(options), std::move(handlers));
  {
    std::lock_guard lock(mutex_);
    client_ = std::move(client);
  }
  subscribeIfWanted();
}

void VelmoraBridgePlugin::registerDevice() {
  {
    std::lock_guard lock(mutex_);
    // Without a client no deadline could run out, since the client's tick drives it, so the
    // failure is delivered at once.
    if (!client_) {
      failRegistrationLocked(startError_.empty() ? "the push service is not started" : startError_);
      return;
    }
    registrationWanted_ = true;
    // Cleared so that a repeated call gets its own "_onRegisterDevice", even if the device was
    // registered before.
    registered_ = false;
    answerPending_ = true;
    answerDeadline_ = std::chrono::steady_clock::now() + config_.registrationTimeout;
  }
  subscribeIfWanted();
}

void VelmoraBridgePlugin::unregisterDevice() {
  std::lock_guard lock(mutex_);
  // Clearing the wish also keeps a later reconnect from subscribing again.
  registrationWanted_ = false;
  answerPending_ = false;
  registered_ = false;
  if (!client_) return;
  client_->unsubscribe({PushTopics::notify(appKey_, token_), PushTopics::broadcast(appKey_)});
  client_->publish(PushTopics::data(appKey_, token_), "", 1, true); // an empty retained message clears the listing
}

void VelmoraBridgePlugin::setData(std::optional<std::string> data) {
  if (data && !qm::parseJsonObject(*data)) {
    qm::Log::warning("push: device data ignored: not a JSON object");
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Kept even when it cannot be sent now: onSubscribed publishes it once the topics are granted.
    // No value stands for the default data.
    data_ = std::move(data);
  }
  publishDataIfWanted();
}

void VelmoraBridgePlugin::subscribeIfWanted() {
  std::lock_guard lock(mutex_);
  if (!client_ || !registrationWanted_ || !client_->connected()) return;
  // The id is stored before mutex_ is released, so onSubscribed cannot compare an early answer
  // with an outdated one. A newer request replaces it, and the older answer is then ignored.
  subscribeMid_ = client_->subscribe({PushTopics::notify(appKey_, token_), PushTopics::broadcast(appKey_)}, 1);
}

void VelmoraBridgePlugin::publishDataIfWanted() {
  std::lock_guard lock(mutex_);
  if (!client_ || !registrationWanted_ || !client_->connected()) return;
  client_->publish(PushTopics::data(appKey_, token_), data_.value_or(defaultData()), 1, true);
}

std::string VelmoraBridgePlugin::defaultData() {
  nlohmann::json data = {{"platform", "desktop"}};
  // Should uname fail, the data holds the platform alone and is still a valid JSON object.
  utsname system{};
  if (::uname(&system) == 0) {
    data["system"] = system.sysname;
    data["release"] = system.release;
  }
  return data.dump();
}

void VelmoraBridgePlugin::onConnected(bool accepted, bool refused, const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    // broker_ is empty while start() is changing servers, so a late report from the old connection
    // ends here.
    if (stopping_ || !broker_) return;
    if (!accepted) {
      lastError_ = (refused ? "the push broker at " + broker_->text() + " refused the connection: "
                            : "cannot reach the push broker at " + broker_->text() + ": ") +
                   why;
      // One warning per outage; the retries that follow stay quiet.
      if (!reportedDown_) qm::Log::warning("push: " + lastError_);
      reportedDown_ = true;
      // Only a refusal fails the registration at once; after a network error it stays pending for
      // the retries until onTick finds the deadline passed.
      if (refused) failRegistrationLocked(lastError_);
      return;
    }
    qm::Log::info(std::string("push: connected to ") + broker_->text() + (reportedDown_ ? " again" : ""));
    reportedDown_ = false;
  }
  // Called after the block has released mutex_, which it locks itself. It runs on each accepted
  // connection, so a registration also resumes after an outage.
  subscribeIfWanted();
}

void VelmoraBridgePlugin::onSubscribed(int mid, bool granted) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || mid != subscribeMid_) return;
    subscribeMid_ = -1;
    if (!granted) {
      failRegistrationLocked("the push broker at " + broker_->text() + " refused the device's topics");
      return;
    }
    answerPending_ = false;
    // A reconnect subscribes again and is granted again, but registered_ is still set, so the
    // application does not hear of it twice.
    if (!registered_) {
      registered_ = true;
      qm::Log::info("push: device registered");
      deliverLocked("_onRegisterDevice", token_);
    }
  }
  // Sent after each grant, so the retained data is renewed on every reconnect as well.
  publishDataIfWanted();
}

void VelmoraBridgePlugin::onMessage(const std::string& topic, const std::string& payload) {
  std::lock_guard lock(mutex_);
  if (stopping_ || (topic != PushTopics::notify(appKey_, token_) && topic != PushTopics::broadcast(appKey_))) return;
  auto notification = qm::parseJsonObject(payload);
  if (!notification) {
    // Logs the size, not the text, so the content of a notification stays out of the log.
    qm::Log::warning("push: a notification that is not a JSON object was dropped (" + std::to_string(payload.size()) +
                     " bytes)");
    return;
  }
  (*notification)["AppIsRunning"] = true; // delivered to the running application
  deliverLocked("_onReceiveRemoteNotification", notification->dump());
}

void VelmoraBridgePlugin::onTick() {
  std::lock_guard lock(mutex_);
  if (stopping_ || !answerPending_ || std::chrono::steady_clock::now() < answerDeadline_) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(config_.registrationTimeout).count();
  char limit[32];
  // %g drops needless zeros: 2500 ms reads "2.5", 10000 ms reads "10".
  std::snprintf(limit, sizeof limit, "%g", seconds);
  // Ends the wait, not the wish: registrationWanted_ stays set, so a later grant still delivers
  // "_onRegisterDevice" after this failure.
  failRegistrationLocked((lastError_.empty() ? "no answer from the push broker at " + broker_->text() : lastError_) +
                         " (no registration within " + limit + " s; still trying)");
}

void VelmoraBridgePlugin::failRegistrationLocked(const std::string& why) {
  // One failure per request: once it is answered or timed out, further refusals by the broker stay
  // silent. Without a client the call comes straight from registerDevice and always goes through.
  if (!answerPending_ && client_) return; // nothing waits for an answer
  answerPending_ = false;
  // When the service is off, start() has already logged that, so it is not repeated for each
  // request.
  if (!off_) qm::Log::info("push: registration failed: " + why); // the application hears it as well
  deliverLocked("_onFailToRegisterDevice", why);
}

// `deliver` runs with mutex_ held, so it must not call back into the plugin on the same thread.
// Once the destructor has set stopping_, nothing more is delivered.
void VelmoraBridgePlugin::deliverLocked(const std::string& operation, const std::string& text) {
  if (!stopping_) config_.deliver(kObjectName, operation, text);
}
