/*
 * Logs in to the broker and turns its asynchronous answers into blocking calls. The client's
 * handlers run on the connection's thread and only file what arrives under mutex_: a refusal, the
 * last error, acknowledgements by message id, device data by token. The caller's thread sleeps in
 * waitUntil until the entry it needs is there. The constructor returns only once a connection is
 * up, and listing and sending build on that.
 */
#include "plugins/push/push_sender.h"

#include "plugins/push/push_topics.h"

#include "platform/core/file_system.h"

#include <nlohmann/json.hpp>

PushSender::Login PushSender::Login::read(const std::filesystem::path& file) {
  auto text = qm::FileSystem::readText(file);
  if (!text) throw std::invalid_argument("cannot read the credentials file " + file.string());
  // Parsed without exceptions: broken JSON gives a discarded value, which is not an object, so it
  // ends in the same error as a missing "broker".
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  auto field = [&](const char* name, bool required) {
    if (!j.is_object() || !j.contains(name) || !j[name].is_string()) {
      if (required)
        throw std::invalid_argument("the credentials file " + file.string() + " has no \"" + name + "\" text");
      return std::string();
    }
    return j[name].get<std::string>();
  };
  return {field("broker", true), field("username", true), field("password", true), field("caFile", false)};
}

PushSender::PushSender(const Login& login, std::string appKey, std::chrono::milliseconds deadline)
    : appKey_(std::move(appKey)), deadline_(deadline), broker_(BrokerAddress::parse(login.broker)) {
  MqttClient::Options options;
  options.broker = broker_;
  options.version5 = true; // the broker says why it refuses a publish
  options.username = login.username;
  options.password = login.password;
  options.caFile = login.caFile;
  // Shorter than the client's defaults, so that more attempts fit into the deadline: the back-off
  // goes 250, 500, 1000 ms.
  options.retryDelayMin = std::chrono::milliseconds(250);
  options.retryDelayMax = std::chrono::milliseconds(1000);
  MqttClient::Handlers handlers;
  handlers.connected = [this](bool accepted, bool refused, const std::string& why) {
    std::lock_guard lock(mutex_);
    // A refusal ends a wait at once; after a network error the client's retries get the rest of
    // the deadline.
    if (refused) refusal_ = why;
    else if (!accepted) lastError_ = why;
    changed_.notify_all();
  };
  handlers.message = [this](const std::string& topic, const std::string& payload, bool) {
    std::lock_guard lock(mutex_);
    if (auto token = PushTopics::tokenOfData(appKey_, topic)) data_[*token] = payload;
  };
  handlers.subscribed = [this](int mid, bool granted) {
    std::lock_guard lock(mutex_);
    subacks_[mid] = granted;
    changed_.notify_all();
  };
  handlers.published = [this](int mid, int reason) {
    std::lock_guard lock(mutex_);
    pubacks_[mid] = reason;
    changed_.notify_all();
  };
  client_ = std::make_unique<MqttClient>(options, handlers);
  waitUntil([this] { return client_->connected(); }, "a connection");
}

// client_ is declared last and so destroyed first: its thread is joined while the mutex and maps
// its handlers use still exist. The same holds when the constructor throws.
PushSender::~PushSender() = default;

// `done` runs with mutex_ held, so it may read the maps but must not lock again. It is checked
// before the refusal and the deadline, so an answer already there wins even when the time is up.
template <class Done> void PushSender::waitUntil(Done done, const std::string& what) {
  std::unique_lock lock(mutex_);
  const auto until = std::chrono::steady_clock::now() + deadline_;
  while (!done()) {
    if (!refusal_.empty()) throw Failure("the broker at " + broker_.text() + " refused the login: " + refusal_);
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) {
      if (!client_->connected() && !lastError_.empty())
        throw Failure("cannot reach the broker at " + broker_.text() + ": " + lastError_);
      throw Failure("no answer from the broker at " + broker_.text() + " while waiting for " + what);
    }
    // connected() is not guarded by mutex_, so the wait does not rely on a notify alone: with a
    // 250 ms deadline it looks again after 100, 200 and 250 ms.
    changed_.wait_until(lock, std::min(until, now + std::chrono::milliseconds(100)));
  }
}

void PushSender::subscribe(const std::string& topic) {
  const int mid = client_->subscribe({topic}, 1);
  if (mid < 0) throw Failure("the connection to " + broker_.text() + " was lost");
  // An answer that came before this wait is not lost: it already stands in subacks_ under its
  // message id.
  waitUntil([&] { return subacks_.count(mid) > 0; }, "a subscription");
  std::lock_guard lock(mutex_);
  if (!subacks_[mid]) throw Failure("the broker at " + broker_.text() + " refused to list " + topic);
}

std::map<std::string, std::string> PushSender::retainedData(const std::string& filter) {
  subscribe(filter);
  // The broker sends a subscription's retained messages before it answers the next request, so
  // once a second subscription is answered every retained message of the first is here.
  subscribe(PushTopics::data(appKey_, std::string(32, '0')));
  std::lock_guard lock(mutex_);
  // Earlier subscriptions stay in force and data_ is never cleared, so a device that unregisters
  // later has its entry overwritten with an empty text and drops out here.
  std::map<std::string, std::string> out;
  for (auto& [token, data] : data_)
    if (!data.empty()) out[token] = data; // an empty retained message: unregistered
  return out;
}

std::map<std::string, std::string> PushSender::devices() { return retainedData(PushTopics::allData(appKey_)); }

bool PushSender::hasDevice(const std::string& token) {
  return retainedData(PushTopics::data(appKey_, token)).count(token) > 0;
}

bool PushSender::send(const std::string& token, const std::string& payload) {
  const std::string topic = token.empty() ? PushTopics::broadcast(appKey_) : PushTopics::notify(appKey_, token);
  const int mid = client_->publish(topic, payload, 1, false);
  if (mid < 0) throw Failure("the connection to " + broker_.text() + " was lost");
  waitUntil([&] { return pubacks_.count(mid) > 0; }, "the broker's receipt");
  std::lock_guard lock(mutex_);
  const int reason = pubacks_[mid];
  // In MQTT 5, codes from 0x80 up are failures. 0x10 is a success that reached nobody, so it
  // answers false instead of throwing.
  if (reason >= 0x80)
    throw Failure("the broker at " + broker_.text() + " refused the notification: " + MqttClient::reasonText(reason));
  constexpr int kNoMatchingSubscribers = 0x10;
  return reason != kNoMatchingSubscribers;
}
