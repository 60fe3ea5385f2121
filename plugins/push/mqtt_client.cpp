/*
 * Keeps one MQTT connection alive from a thread of its own. The constructor configures the
 * libmosquitto handle and starts run(), which alternates connectOnce(), one attempt and the
 * session that follows, with pause(), a growing wait. The library's callbacks fire inside
 * mosquitto_loop() on that thread and pass events to the handlers, so a slow handler holds up the
 * connection. The flags connected_ and answered_ link the callbacks to the loop, and connected_
 * also gates subscribe(), unsubscribe() and publish().
 */
#include "plugins/push/mqtt_client.h"

#include "platform/core/openssl_library.h"
#include "plugins/push/mosquitto_library.h"

#include <mqtt_protocol.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <poll.h>

namespace {

constexpr int kKeepAliveSeconds = 60;
constexpr int kLoopMilliseconds = 100;

// For MOSQ_ERR_ERRNO the cause is in errno, so call this before anything else can overwrite it.
std::string describe(const MosquittoLibrary& lib, int rc) {
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return lib.mosquitto_strerror(rc);
}

// libmosquitto's own error lines say what failed in TLS (a certificate check, a host name);
// the first one of an attempt explains its failure.
thread_local std::string lastLibraryError;

void onLog(mosquitto*, void*, int level, const char* text) {
  // The first says most ("host name verification failed" comes before OpenSSL's own line).
  if (level == MOSQ_LOG_ERR && text && lastLibraryError.empty()) lastLibraryError = text;
}

std::string failure(const MosquittoLibrary& lib, int rc) {
  if (rc == MOSQ_ERR_TLS && !lastLibraryError.empty()) return "TLS: " + lastLibraryError;
  return describe(lib, rc);
}

// Whether the connection of an attempt has failed at the socket (refused, reset, unreachable).
// libmosquitto reports that itself for a plain connection, but over TLS its handshake takes the
// socket's error for a wait and would only end at the attempt's deadline.
bool socketFailed(int fd) {
  if (fd < 0) return false;
  // A timeout of 0 only looks at the socket's state and never waits; poll reports POLLERR and
  // POLLHUP without being asked for them.
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace

MqttClient::MqttClient(Options options, Handlers handlers)
    : options_(std::move(options)), handlers_(std::move(handlers)), lib_(MosquittoLibrary::require()) {
  const bool clean = !options_.persistentSession;
  // With a null id libmosquitto makes one up, but it accepts that only for a clean session, so
  // persistentSession needs a clientId.
  mosq_ = lib_.mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(), clean, this);
  if (!mosq_) throw std::runtime_error("cannot make an MQTT client: " + describe(lib_, MOSQ_ERR_ERRNO));
  // Tells the library that other threads may call it while run() drives the loop.
  lib_.mosquitto_threaded_set(mosq_, true);
  lib_.mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION,
                            options_.version5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
  lib_.mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
  if (!options_.username.empty())
    lib_.mosquitto_username_pw_set(mosq_, options_.username.c_str(), options_.password.c_str());
  if (!options_.willTopic.empty())
    lib_.mosquitto_will_set(mosq_, options_.willTopic.c_str(), static_cast<int>(options_.willPayload.size()),
                            options_.willPayload.data(), 1, options_.willRetain);
  if (options_.broker.tls) {
    // The system's authorities, and the given file's in addition.
    const char* file = options_.caFile.empty() ? nullptr : options_.caFile.c_str();
    int rc = lib_.mosquitto_tls_set(mosq_, file, qm::OpenSslLibrary::require().X509_get_default_cert_dir(), nullptr,
                                    nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      // The destructor does not run when a constructor throws, so the handle is freed here.
      lib_.mosquitto_destroy(mosq_);
      throw std::runtime_error("cannot use the CA file " + options_.caFile + ": " + describe(lib_, rc));
    }
    lib_.mosquitto_tls_opts_set(mosq_, 1 /* SSL_VERIFY_PEER */, "tlsv1.2", nullptr);
  }
  lib_.mosquitto_log_callback_set(mosq_, onLog);
  lib_.mosquitto_connect_v5_callback_set(mosq_, onConnect);
  lib_.mosquitto_disconnect_v5_callback_set(mosq_, onDisconnect);
  lib_.mosquitto_message_v5_callback_set(mosq_, onMessage);
  lib_.mosquitto_subscribe_v5_callback_set(mosq_, onSubscribe);
  lib_.mosquitto_publish_v5_callback_set(mosq_, onPublish);
  // Started last, because the thread connects at once and needs the options and callbacks in
  // place.
  thread_ = std::thread([this] { run(); });
}

MqttClient::~MqttClient() {
  {
    // Set under the mutex, so the change cannot fall between pause() testing stopping_ and going
    // to sleep, which would lose the wake-up.
    std::lock_guard lock(wakeMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The thread uses mosq_ until run() returns, so the handle may be destroyed only after the join.
  thread_.join();
  lib_.mosquitto_destroy(mosq_);
}

std::string MqttClient::reasonText(int reason) { return MosquittoLibrary::require().mosquitto_reason_string(reason); }

// Returns the message id that handlers_.subscribed later receives with the broker's answer, or -1
// when there is no session or the library refuses the request. The pointers in the list borrow
// from topics, which must stay unchanged during the call.
int MqttClient::subscribe(const std::vector<std::string>& topics, int qos) {
  std::vector<char*> list;
  list.reserve(topics.size());
  for (const auto& t : topics) list.push_back(const_cast<char*>(t.c_str()));
  int mid = 0;
  if (!connected_ || lib_.mosquitto_subscribe_multiple(mosq_, &mid, static_cast<int>(list.size()), list.data(), qos, 0,
                                                       nullptr) != MOSQ_ERR_SUCCESS)
    return -1;
  return mid;
}

int MqttClient::unsubscribe(const std::vector<std::string>& topics) {
  std::vector<char*> list;
  list.reserve(topics.size());
  for (const auto& t : topics) list.push_back(const_cast<char*>(t.c_str()));
  int mid = 0;
  if (!connected_ || lib_.mosquitto_unsubscribe_multiple(mosq_, &mid, static_cast<int>(list.size()), list.data(),
                                                         nullptr) != MOSQ_ERR_SUCCESS)
    return -1;
  return mid;
}

// The id returned comes back through handlers_.published; -1 means the message was not accepted
// for sending.
int MqttClient::publish(const std::string& topic, const std::string& payload, int qos, bool retain) {
  int mid = 0;
  if (!connected_ || lib_.mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                            payload.data(), qos, retain) != MOSQ_ERR_SUCCESS)
    return -1;
  return mid;
}

// Waits in slices of at most 100 ms so that tick keeps running: a delay of 250 ms sleeps about
// 100, 100 and 50 ms, with a tick before each sleep and one at the end. False means the client is
// stopping.
bool MqttClient::pause(std::chrono::milliseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (!stopping_) {
    if (handlers_.tick) handlers_.tick();
    auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    std::unique_lock lock(wakeMutex_);
    wake_.wait_for(
        lock, std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(kLoopMilliseconds)),
        [this] { return stopping_.load(); });
  }
  return false;
}

// One attempt, from the connection through the life of the session; true once the broker had
// accepted (the next retry starts from the shortest delay).
bool MqttClient::connectOnce() {
  answered_ = false;
  // onLog() stores a line only while this is empty, so an old error would otherwise be given as
  // the reason for this attempt.
  lastLibraryError.clear();
  // Only the first attempt names the broker; mosquitto_reconnect_async() reuses the host, port and
  // keep-alive given then.
  const int rc = attempts_++ == 0 ? lib_.mosquitto_connect_async(mosq_, options_.broker.host.c_str(),
                                                                 options_.broker.port, kKeepAliveSeconds)
                                  : lib_.mosquitto_reconnect_async(mosq_);
  if (rc != MOSQ_ERR_SUCCESS) {
    if (handlers_.connected) handlers_.connected(false, false, failure(lib_, rc));
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + options_.connectTimeout;
  bool accepted = false;
  while (!stopping_) {
    const int loop = lib_.mosquitto_loop(mosq_, kLoopMilliseconds, 1);
    // Remembered separately because onDisconnect() clears connected_, yet run() must still learn
    // that the broker had accepted.
    accepted = accepted || connected_;
    if (loop != MOSQ_ERR_SUCCESS) {
      // Once onConnect() has run it has already reported the outcome, so a loop that fails
      // afterwards must not report a second one.
      if (!answered_ && handlers_.connected) {
        handlers_.connected(false, false, failure(lib_, loop));
      }
      break;
    }
    if (!answered_ && socketFailed(lib_.mosquitto_socket(mosq_))) {
      if (handlers_.connected) handlers_.connected(false, false, "the connection was refused or closed");
      break;
    }
    // The deadline covers only the wait for the broker's answer; an accepted session has no time
    // limit.
    if (!answered_ && std::chrono::steady_clock::now() > deadline) {
      if (handlers_.connected) handlers_.connected(false, false, "no answer from the broker");
      break;
    }
    if (handlers_.tick) handlers_.tick();
  }
  // The exchange lets just one of this line and onDisconnect() see true, so the end of a session
  // is reported once.
  if (connected_.exchange(false) && handlers_.disconnected) handlers_.disconnected();
  lib_.mosquitto_disconnect(mosq_);
  if (stopping_) lib_.mosquitto_loop(mosq_, 0, 1); // sends the DISCONNECT
  return accepted;
}

// Draws a wait between three quarters of the backoff and all of it, 750 to 1000 ms for 1000, which
// spreads out clients that lost the broker together.
std::chrono::milliseconds MqttClient::jittered(std::chrono::milliseconds backoff) {
  std::uniform_int_distribution<std::chrono::milliseconds::rep> wait(backoff.count() - backoff.count() / 4,
                                                                     backoff.count());
  return std::chrono::milliseconds(wait(random_));
}

void MqttClient::run() {
  auto backoff = options_.retryDelayMin;
  while (!stopping_) {
    if (connectOnce()) backoff = options_.retryDelayMin;
    if (!pause(jittered(backoff))) break;
    // With limits of 1 s and 10 s, failed attempts in a row have backoffs of 1, 2, 4, 8, 10 and 10
    // s before jitter.
    backoff = std::min(backoff * 2, options_.retryDelayMax);
  }
}

void MqttClient::onConnect(mosquitto*, void* self, int rc, int, const mosquitto_property*) {
  auto* c = static_cast<MqttClient*>(self);
  c->answered_ = true;
  if (rc == 0) {
    // Set before the handler is called, so the handler can already subscribe or publish.
    c->connected_ = true;
    if (c->handlers_.connected) c->handlers_.connected(true, false, "");
    return;
  }
  // The two protocol versions number their refusals differently, so each needs its own text
  // function. The second argument, true here, tells a refusal by the broker from a connection that
  // failed.
  const char* why = c->options_.version5 ? c->lib_.mosquitto_reason_string(rc) : c->lib_.mosquitto_connack_string(rc);
  if (c->handlers_.connected) c->handlers_.connected(false, true, why);
}

void MqttClient::onDisconnect(mosquitto*, void* self, int, const mosquitto_property*) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->connected_.exchange(false) && c->handlers_.disconnected) c->handlers_.disconnected();
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*) {
  auto* c = static_cast<MqttClient*>(self);
  if (!c->handlers_.message || !m || !m->topic) return;
  // The payload is copied by its length, as it may hold zero bytes and need not end in one.
  std::string payload =
      m->payload ? std::string(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen)) : "";
  c->handlers_.message(m->topic, payload, m->retain);
}

void MqttClient::onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                             const mosquitto_property*) {
  auto* c = static_cast<MqttClient*>(self);
  bool all = count > 0;
  // A granted value of 0x80 or above is a refusal, so {1, 0x80} reports false for the whole
  // request, as does an empty answer.
  for (int i = 0; i < count; ++i) all = all && granted[i] < 0x80;
  if (c->handlers_.subscribed) c->handlers_.subscribed(mid, all);
}

void MqttClient::onPublish(mosquitto*, void* self, int mid, int reason, const mosquitto_property*) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->handlers_.published) c->handlers_.published(mid, reason);
}
