/*
 * Offers Join, Leave and SendDirection to the bridge and keeps at most one broker connection, for
 * the class being joined. join() checks the input and builds a client whose handlers call
 * onConnected, onSubscribed and onMessage on the connection's thread; those subscribe to the
 * class's commands, announce the device and report through deliverLocked. mutex_ guards the state
 * both threads share. A client is made and destroyed with mutex_ released, because its handlers
 * take that lock and its destructor waits for their thread.
 */
#include "plugins/push/tour_bridge_plugin.h"

#include "plugins/push/broker_address.h"
#include "plugins/push/push_topics.h"
#include "plugins/push/tour_topics.h"
#include "plugins/push/velmora_bridge_plugin.h"

#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/network_config.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>

#include <sys/random.h>

namespace {

// Sixteen random bytes, two hexadecimal digits each, behind a "t" make the 33 characters
// TourTopics::validClientId accepts. getrandom may give fewer bytes than asked, so the loop
// fetches the rest.
std::string randomClientId() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw std::runtime_error("no random bytes for the tour's client id");
    got += static_cast<size_t>(n);
  }
  std::string id = "t";
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  return id;
}

// A name a child typed: trimmed, no control bytes, at most kMaxNameLength bytes (never a cut
// UTF-8 sequence).
std::optional<std::string> cleanName(const std::string& typed) {
  // Only spaces are trimmed, so a tab or line break, even at the ends, refuses the whole name
  // below.
  size_t begin = typed.find_first_not_of(' ');
  size_t end = typed.find_last_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  std::string name = typed.substr(begin, end - begin + 1);
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  if (name.size() > TourBridgePlugin::kMaxNameLength) {
    // A continuation byte at the cut means a character straddles it, so the cut moves back to that
    // character's first byte: 23 ASCII letters and a two-byte letter make 25 bytes, name[24] is a
    // continuation byte, and 23 bytes remain.
    size_t cut = TourBridgePlugin::kMaxNameLength;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

} // namespace

TourBridgePlugin::Config TourBridgePlugin::configFromEngine() {
  const qm::Engine& engine = qm::engine();
  Config config;
  config.brokerUrl = engine.settings.getString(VelmoraBridgePlugin::kBrokerSetting, "");
  config.caFile = qm::NetworkConfig::caFile();
  config.offline =
      engine.application.reachabilityFixed() && engine.application.reachability() == qm::Reachability::NotReachable;
  return config;
}

TourBridgePlugin::TourBridgePlugin(Config config) : qm::JavaObject(kClassName), config_(std::move(config)) {
  if (!config_.deliver) {
    config_.deliver = [](const std::string& object, const std::string& operation, const std::string& text) {
      qm::JavaBridge::global().sendMessage(object, operation, text);
    };
  }
  method("Join", [this](const qm::JavaArgs& a) {
    expectArgs("Join", a, 3);
    join(a[0].asString(), a[1].asString(), a[2].asString());
    return qm::JavaValue();
  });
  method("Leave", [this](const qm::JavaArgs& a) {
    expectArgs("Leave", a, 0);
    leave();
    return qm::JavaValue();
  });
  method("SendDirection", [this](const qm::JavaArgs& a) {
    expectArgs("SendDirection", a, 1);
    sendDirection(a[0].asString());
    return qm::JavaValue();
  });
}

TourBridgePlugin::~TourBridgePlugin() {
  std::shared_ptr<MqttClient> client;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    client = dropClientLocked();
  }
  client.reset(); // joins the connection's thread, outside the lock its handlers take
}

std::shared_ptr<MqttClient> TourBridgePlugin::dropClientLocked() {
  // An orderly disconnect does not make the broker send the will, so the retained presence is
  // emptied here, while code_ still names its topic.
  if (client_ && client_->connected()) client_->publish(TourTopics::presence(code_, id_), "", 1, true);
  // From here on late calls of the old client's handlers do nothing: they find an empty code or no
  // matching message id.
  code_.clear();
  joined_ = false;
  subscribeMid_ = -1;
  return std::move(client_);
}

void TourBridgePlugin::join(const std::string& appKey, const std::string& typedCode, const std::string& typedName) {
  std::shared_ptr<MqttClient> previous;
  {
    std::lock_guard lock(mutex_);
    previous = dropClientLocked();
  }
  // Waits for the old connection's thread, so none of its handlers can run once the new code and
  // id are set.
  previous.reset();

  std::string error;
  std::optional<BrokerAddress> broker;
  auto code = TourTopics::normalCode(typedCode);
  auto name = cleanName(typedName);
  std::string id;
  // The first check that fails gives the reason sent with "_onJoinFailed".
  try {
    if (!code) throw std::invalid_argument("not a class code");
    if (!name) throw std::invalid_argument("no device name");
    if (!PushTopics::validAppKey(appKey)) throw std::invalid_argument("the application key cannot be a login");
    if (config_.brokerUrl.empty()) throw std::runtime_error("no push broker is set (PushBrokerUrl)");
    if (config_.offline) throw std::runtime_error("the run is offline");
    broker = BrokerAddress::parse(config_.brokerUrl);
    id = randomClientId();
  } catch (const std::exception& e) {
    error = e.what();
  }
  MqttClient::Options options;
  MqttClient::Handlers handlers;
  {
    std::lock_guard lock(mutex_);
    if (!error.empty()) {
      qm::Log::info("tour: cannot join: " + error);
      deliverLocked("_onJoinFailed", error);
      return;
    }
    code_ = *code;
    id_ = id;
    name_ = *name;
    reportedDown_ = false;
    options.broker = *broker;
    options.clientId = id_;
    options.username = appKey;
    options.password = appKey;
    options.version5 = true;
    options.caFile = config_.caFile;
    options.retryDelayMin = config_.retryDelayMin;
    options.retryDelayMax = config_.retryDelayMax;
    // With no payload set and retain on, the will is an empty retained message, so the broker
    // itself clears the presence when the connection breaks.
    options.willTopic = TourTopics::presence(code_, id_);
    options.willRetain = true;
    qm::Log::info("tour: joining a class at " + broker->text());
  }
  handlers.connected = [this](bool accepted, bool refused, const std::string& why) {
    onConnected(accepted, refused, why);
  };
  handlers.message = [this](const std::string& topic, const std::string& payload, bool) { onMessage(topic, payload); };
  handlers.subscribed = [this](int mid, bool granted) { onSubscribed(mid, granted); };
  // Made outside mutex_, as the push service's client: its thread runs handlers that take it.
  auto client = std::make_shared<MqttClient>(std::move(options), std::move(handlers));
  bool subscribeNow = false;
  {
    std::lock_guard lock(mutex_);
    client_ = std::move(client);
    // A connection that came up before client_ was set made onConnected return early, so its work
    // is done below. Should the thread report it too, joined_ still keeps "_onJoined" to one.
    subscribeNow = client_->connected();
  }
  if (subscribeNow) onConnected(true, false, "");
}

void TourBridgePlugin::leave() {
  // Declared outside the block, so the client is destroyed after mutex_ is released.
  std::shared_ptr<MqttClient> client;
  {
    std::lock_guard lock(mutex_);
    if (client_) qm::Log::info("tour: left the class");
    client = dropClientLocked();
  }
}

void TourBridgePlugin::sendDirection(const std::string& direction) {
  if (!qm::parseJsonObject(direction)) return;
  std::lock_guard lock(mutex_);
  if (!client_ || !joined_) return;
  client_->publish(TourTopics::direction(code_, id_), direction, 0, false);
}

void TourBridgePlugin::onConnected(bool accepted, bool refused, const std::string& why) {
  std::lock_guard lock(mutex_);
  if (stopping_ || !client_ || code_.empty()) return;
  if (!accepted) {
    if (!reportedDown_) qm::Log::warning("tour: cannot reach the class's broker: " + why);
    reportedDown_ = true;
    // reportedDown_ limits the log alone; a refusal before the join is still reported, while a
    // network error leaves the application waiting for the retries.
    if (refused && !joined_) deliverLocked("_onJoinFailed", "the broker refused the connection: " + why);
    return;
  }
  if (reportedDown_) qm::Log::info("tour: connected again");
  reportedDown_ = false;
  // Needed after every accepted connection: the session is not persistent, so a reconnect must
  // subscribe and announce the device again. The id is stored under mutex_, which onSubscribed
  // takes too, so an early answer waits until it is known.
  subscribeMid_ = client_->subscribe({TourTopics::command(code_)}, 1);
  client_->publish(TourTopics::presence(code_, id_), nlohmann::json({{"name", name_}}).dump(), 1, true);
}

void TourBridgePlugin::onSubscribed(int mid, bool granted) {
  std::lock_guard lock(mutex_);
  if (stopping_ || mid != subscribeMid_) return;
  subscribeMid_ = -1;
  if (!granted) {
    deliverLocked("_onJoinFailed", "the broker refused the class's topic");
    return;
  }
  // After a reconnect joined_ is still set, so the application is not told again.
  if (!joined_) {
    joined_ = true;
    qm::Log::info("tour: joined class " + code_);
    deliverLocked("_onJoined", code_);
  }
}

void TourBridgePlugin::onMessage(const std::string& topic, const std::string& payload) {
  std::lock_guard lock(mutex_);
  if (stopping_ || code_.empty() || topic != TourTopics::command(code_)) return;
  deliverLocked("_onCommand", payload);
}

// Runs `deliver` with mutex_ held: it must not call back into the plugin on the same thread, as
// the mutex is not recursive.
void TourBridgePlugin::deliverLocked(const std::string& operation, const std::string& text) {
  if (!stopping_) config_.deliver(kObjectName, operation, text);
}
