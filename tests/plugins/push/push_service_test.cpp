// The push-service plugin, and the guided-tour plugin beside it, against a real mosquitto on
// loopback, configured with the service's access list by tools/push_broker.sh.
#include "plugins/push/device_token.h"
#include "plugins/push/mqtt_client.h"
#include "plugins/push/push_topics.h"
#include "plugins/push/tour_bridge_plugin.h"
#include "plugins/push/tour_topics.h"
#include "plugins/push/velmora_bridge_plugin.h"

#include "platform/core/log.h"
#include "support/mosquitto_broker.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// One value plays three parts: the key handed to the plugins, the part of the topics that
// PushTopics builds from it, and both user name and password when a TestClient logs in as a
// device.
const std::string kKey = "a8c3e0b7d19f6e2a5b4d";

// What a plugin sent to "_LibVelmora", from its connection thread.
class Deliveries {
public:
  // The returned function holds a plain pointer to this object, so a Deliveries must be declared
  // before the plugin that uses it and outlive it. Object and operation are stored as one string
  // joined by a space, which the lookups below match on.
  VelmoraBridgePlugin::Deliver sink() {
    return [this](const std::string& object, const std::string& operation, const std::string& text) {
      std::lock_guard lock(mutex_);
      messages_.push_back({object + " " + operation, text});
    };
  }
  // The text of the first message of this operation, waiting for it up to the deadline.
  std::optional<std::string> wait(const std::string& operation, std::chrono::milliseconds deadline = 10s) {
    std::optional<std::string> found;
    // The condition stores what it finds as a side effect, so the result of waitFor is not needed:
    // on a timeout found is still empty. The lock is taken anew inside first() on each poll, which
    // lets the connection thread add messages in between.
    qmtest::waitFor([&] { return (found = first(operation)).has_value(); }, deadline);
    return found;
  }
  // Compares the whole stored string, so the object name is checked too. The two lookups that
  // follow match only the end of it, which lets the tour tests use them as well.
  std::optional<std::string> first(const std::string& operation) {
    std::lock_guard lock(mutex_);
    for (auto& [op, text] : messages_)
      if (op == std::string(VelmoraBridgePlugin::kObjectName) + " " + operation) return text;
    return std::nullopt;
  }
  // Counts n down only on messages of this operation, because the name test comes first in the
  // condition: with n = 1 the first match is skipped and the second returned. Too few matches give
  // an empty string, the same as an empty message, so check count() where that matters.
  std::string nth(const std::string& operation, size_t n) {
    std::lock_guard lock(mutex_);
    for (auto& [op, text] : messages_)
      if (op.ends_with(" " + operation) && n-- == 0) return text;
    return "";
  }
  size_t count(const std::string& operation) {
    std::lock_guard lock(mutex_);
    // The space in front of the operation makes the match cover the whole name: a longer operation
    // that merely ends in the same letters is not counted.
    return static_cast<size_t>(
        std::count_if(messages_.begin(), messages_.end(), [&](auto& m) { return m.first.ends_with(" " + operation); }));
  }
  // Needed before waiting for a second message of the same operation, since wait() returns the
  // earliest one stored.
  void clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> messages_;
};

// A second MQTT client in the test: the sender (with its login) or a rogue device.
class TestClient {
public:
  TestClient(const std::string& url, std::string username, std::string password, std::string clientId = "") {
    MqttClient::Options o;
    o.broker = BrokerAddress::parse(url);
    // The reason code that publish() returns is carried by MQTT 5 acknowledgements; in MQTT 3.1.1
    // a publish acknowledgement has none.
    o.version5 = true;
    o.username = std::move(username);
    o.password = std::move(password);
    o.clientId = std::move(clientId);
    o.caFile = qmtest::TestCertificates::get().caFile.string();
    o.retryDelayMin = 100ms;
    MqttClient::Handlers h;
    // The handlers run outside the test's own thread and share the containers below with it, so
    // each takes the mutex. They capture this, so the object must stay at the address where it was
    // built.
    h.message = [this](const std::string& topic, const std::string& payload, bool) {
      std::lock_guard lock(mutex_);
      received.push_back(topic + " " + payload);
    };
    h.subscribed = [this](int mid, bool granted) {
      std::lock_guard lock(mutex_);
      subacks[mid] = granted;
    };
    h.published = [this](int mid, int reason) {
      std::lock_guard lock(mutex_);
      pubacks[mid] = reason;
    };
    client = std::make_unique<MqttClient>(o, h);
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. Waiting here means that a test can publish as soon as it has its client.
    EXPECT_TRUE(qmtest::waitFor([this] { return client->connected(); })) << "test client could not connect to " << url;
  }
  // The broker's reason code for a QoS 1 publish.
  int publish(const std::string& topic, const std::string& payload, bool retain = false) {
    // The message id ties the publish to its acknowledgement. Results are kept in a map by id, so
    // it does not matter whether the acknowledgement is recorded before or after this call
    // returns.
    int mid = client->publish(topic, payload, 1, retain);
    EXPECT_GT(mid, 0);
    std::optional<int> reason;
    qmtest::waitFor([&] {
      std::lock_guard lock(mutex_);
      // count() is asked first because operator[] would insert a 0 for an id not yet acknowledged,
      // and the next poll would read that as success.
      if (pubacks.count(mid)) reason = pubacks[mid];
      return reason.has_value();
    });
    return reason.value_or(-1);
  }
  // False covers both a refusal by the broker and no answer in time.
  bool subscribe(const std::string& topic) {
    int mid = client->subscribe({topic});
    std::optional<bool> granted;
    qmtest::waitFor([&] {
      std::lock_guard lock(mutex_);
      if (subacks.count(mid)) granted = subacks[mid];
      return granted.has_value();
    });
    return granted.value_or(false);
  }
  // Returns a copy made under the lock, so a test can walk through it while further messages
  // arrive. Two calls may therefore give different lists.
  std::vector<std::string> messages() {
    std::lock_guard lock(mutex_);
    return received;
  }

  std::unique_ptr<MqttClient> client;

private:
  std::mutex mutex_;
  std::vector<std::string> received;
  std::map<int, bool> subacks;
  std::map<int, int> pubacks;
};

// GoogleTest builds a new fixture for each test, so every test has its own broker, folder and log.
// Plugins are locals of the test bodies and are gone before got, which their sink writes to.
class PushServiceThreads : public ::testing::Test {
protected:
  // The storage folder is the device's identity: a second plugin on the same folder comes back
  // with the same token, and different folders make different devices. The short timeout and retry
  // delays keep the failure tests within the 5 s they wait.
  std::unique_ptr<VelmoraBridgePlugin> plugin(const std::filesystem::path& storage, Deliveries& to,
                                              std::string caFile = qmtest::TestCertificates::get().caFile.string()) {
    VelmoraBridgePlugin::Config c;
    c.brokerUrl = broker.url();
    c.caFile = std::move(caFile);
    c.storageDir = storage;
    c.registrationTimeout = 1500ms;
    c.retryDelayMin = 100ms;
    c.retryDelayMax = 300ms;
    c.deliver = to.sink();
    return std::make_unique<VelmoraBridgePlugin>(c);
  }
  // The order matters: a registration before the start is answered with a failure. Neither call
  // waits for the broker here; the token or the reason arrives later through the Deliveries.
  static void startAndRegister(VelmoraBridgePlugin& p, const std::string& server) {
    p.call("StartWithServer", {qm::JavaValue(server), qm::JavaValue(kKey)});
    p.call("RegisterDevice", {});
  }
  // The client is built directly in the caller's variable, with no copy or move. That is required:
  // it holds a mutex, and its handlers point back to it.
  TestClient sender() { return TestClient(broker.url(), "sender", broker.password()); }
  // Every message of this operation so far.
  static std::vector<std::string> messagesOf(Deliveries& d, const std::string& operation, size_t count) {
    // Waits for at least count messages but returns all that are there, so a duplicate shows up as
    // an extra element. After a timeout the list is shorter and the caller's comparison fails.
    std::vector<std::string> out;
    qmtest::waitFor([&] { return d.count(operation) >= count; });
    for (size_t i = 0; i < d.count(operation); ++i) out.push_back(d.nth(operation, i));
    return out;
  }

  qmtest::TempDir dir;
  qm::CapturingLogSink log;
  qmtest::MosquittoBroker broker;
  Deliveries got;
};

TEST_F(PushServiceThreads, RegistersAndReceivesOverPlainAndTls) {
  for (const std::string& url : {broker.url(), broker.tlsUrl()}) {
    SCOPED_TRACE(url);
    // Without this the second round would find the token of the first one and not wait for its own
    // registration.
    got.clear();
    auto device = plugin(dir / ("d" + std::to_string(url.size())), got);
    startAndRegister(*device, url);
    auto token = got.wait("_onRegisterDevice");
    ASSERT_TRUE(token) << log.texts().back();
    EXPECT_TRUE(PushTopics::validToken(*token));

    TestClient s = sender();
    // In MQTT 5, reason codes below 0x80 mean success and those from 0x80 up are errors. Code 16,
    // accepted but with no matching subscriber, passes here too; the wait that follows proves the
    // delivery.
    EXPECT_LT(s.publish(PushTopics::notify(kKey, *token), R"({"message":"Hola","info":{"unit":3}})"), 0x80);
    auto one = got.wait("_onReceiveRemoteNotification");
    ASSERT_TRUE(one);
    // The plugin adds AppIsRunning to the sender's object. Both sides are parsed so that the order
    // of keys and the spacing do not count.
    EXPECT_EQ(json::parse(*one), json::parse(R"({"message":"Hola","info":{"unit":3},"AppIsRunning":true})"));
    got.clear();
    s.publish(PushTopics::broadcast(kKey), R"({"message":"A todos"})");
    auto all = got.wait("_onReceiveRemoteNotification");
    ASSERT_TRUE(all);
    EXPECT_EQ(json::parse(*all).at("message"), "A todos");

    // The token is part of the topic that reaches this device, so it must not show up in any log
    // line, on either connection.
    for (const auto& line : log.texts()) EXPECT_EQ(line.find(*token), std::string::npos) << line;
  }
}

TEST_F(PushServiceThreads, TokenIsKeptAndNotificationsWaitWhileClosed) {
  std::string token;
  {
    // The block ends the plugin's life and with it the connection. The message sent after it finds
    // the device offline and has to be held by the broker.
    auto device = plugin(dir / "d", got);
    startAndRegister(*device, broker.url());
    token = got.wait("_onRegisterDevice").value_or("");
    ASSERT_FALSE(token.empty());
  }
  // The file holds the token and nothing else, not even a line break, as the comparison is exact.
  EXPECT_EQ(qmtest::readFile(dir / "d" / DeviceToken::kFileName), token);
  TestClient s = sender();
  s.publish(PushTopics::notify(kKey, token), R"({"message":"mientras dormías"})");

  // The registration of the first plugin is still recorded; without clearing, the token check
  // below would pass on the old answer.
  got.clear();
  auto again = plugin(dir / "d", got);
  startAndRegister(*again, broker.url());
  EXPECT_EQ(got.wait("_onRegisterDevice"), token);
  auto queued = got.wait("_onReceiveRemoteNotification");
  ASSERT_TRUE(queued);
  EXPECT_EQ(json::parse(*queued).at("message"), "mientras dormías");
}

// What waits for a device outlives a broker restart: notifications queued before it, and those
// sent to the session the broker restored from its file, for the device and as a broadcast.
TEST_F(PushServiceThreads, NotificationsOutliveABrokerRestart) {
  std::string token;
  {
    auto device = plugin(dir / "d", got);
    startAndRegister(*device, broker.url());
    token = got.wait("_onRegisterDevice").value_or("");
    ASSERT_FALSE(token.empty());
  }
  {
    TestClient s = sender();
    EXPECT_EQ(s.publish(PushTopics::notify(kKey, token), R"({"message":"antes, a ti"})"), 0);
    EXPECT_EQ(s.publish(PushTopics::broadcast(kKey), R"({"message":"antes, a todos"})"), 0);
  }
  broker.stop();
  broker.start();
  {
    TestClient s = sender();
    // 0, not 16 ("no matching subscribers"): the restored session still takes both.
    EXPECT_EQ(s.publish(PushTopics::notify(kKey, token), R"({"message":"después, a ti"})"), 0);
    EXPECT_EQ(s.publish(PushTopics::broadcast(kKey), R"({"message":"después, a todos"})"), 0);
  }

  got.clear();
  auto again = plugin(dir / "d", got);
  startAndRegister(*again, broker.url());
  std::vector<std::string> messages;
  // Two messages were sent before the restart and two after it. Their order across the two topics
  // is not part of the check, but a lost or repeated one makes it fail.
  for (const auto& n : messagesOf(got, "_onReceiveRemoteNotification", 4))
    messages.push_back(json::parse(n).at("message"));
  EXPECT_THAT(messages,
              ::testing::UnorderedElementsAre("antes, a ti", "antes, a todos", "después, a ti", "después, a todos"));
}

// With no broker set, "Start" leaves the service off: one information line says how to turn it
// on, and a registration is answered without another line.
TEST_F(PushServiceThreads, NoBrokerSetLeavesTheServiceOff) {
  // Built by hand because the fixture's plugin() sets a broker address, and the missing address is
  // the point here.
  VelmoraBridgePlugin::Config c;
  c.storageDir = dir / "d";
  c.deliver = got.sink();
  VelmoraBridgePlugin device(c);
  device.call("Start", {qm::JavaValue(kKey)});
  device.call("RegisterDevice", {});
  EXPECT_THAT(got.wait("_onFailToRegisterDevice", 1s).value_or(""), ::testing::HasSubstr("no broker is set"));
  // Counted after both calls, so this covers the registration as well as the start.
  ASSERT_EQ(log.texts().size(), 1u) << log.texts().back();
  EXPECT_THAT(log.texts()[0], ::testing::HasSubstr("--set PushBrokerUrl="));
  EXPECT_FALSE(std::filesystem::exists(dir / "d" / DeviceToken::kFileName)); // nothing made, nothing stored
}

TEST_F(PushServiceThreads, DeviceDataIsRetainedForTheSender) {
  auto device = plugin(dir / "d", got);
  startAndRegister(*device, broker.url());
  auto token = got.wait("_onRegisterDevice");
  ASSERT_TRUE(token);
  TestClient s = sender();
  // The subscription comes after the device has registered, so the first message is the copy that
  // the broker retained for late subscribers.
  ASSERT_TRUE(s.subscribe(PushTopics::allData(kKey)));
  const std::string topic = PushTopics::data(kKey, *token);
  ASSERT_TRUE(qmtest::waitFor([&] { return !s.messages().empty(); }));
  EXPECT_THAT(s.messages().front(), ::testing::StartsWith(topic + " {\"platform\":\"desktop\""));

  device->call("SetDeviceData", {qm::JavaValue(R"({"grade":3})")});
  device->call("SetDeviceData", {qm::JavaValue("[not an object]")}); // ignored
  ASSERT_TRUE(qmtest::waitFor([&] { return s.messages().back() == topic + R"( {"grade":3})"; }));
  device->call("SetDefaultDeviceData", {});
  ASSERT_TRUE(qmtest::waitFor([&] { return s.messages().back().starts_with(topic + " {\"platform\""); }));

  device->call("UnregisterDevice", {});
  // TestClient records topic, space and payload, so an empty payload leaves just the trailing
  // space. In MQTT an empty retained message removes the one stored for that topic.
  ASSERT_TRUE(qmtest::waitFor([&] { return s.messages().back() == topic + " "; })); // the listing is cleared
  s.publish(PushTopics::notify(kKey, *token), R"({"message":"after"})");
  // That nothing comes can only be shown by waiting; half a second is spent here on each run that
  // passes.
  EXPECT_FALSE(got.wait("_onReceiveRemoteNotification", 500ms));
}

TEST_F(PushServiceThreads, FailuresAreAnsweredWithAReason) {
  // A loopback port picked as free, so that no broker answers there.
  const std::string closed = "mqtt://127.0.0.1:" + std::to_string(qmtest::freeLoopbackPort());
  qmtest::MosquittoBroker otherHost(&qmtest::TestCertificates::get().wrongHost);
  struct Case {
    const char* name;
    std::string server, key, caFile, reason;
    // Only the first case turns this off, to register without a start. The other cases leave it
    // out and get true.
    bool start = true;
  };
  const std::string ca = qmtest::TestCertificates::get().caFile.string();
  // The fixture's plugin() puts the working broker into the configuration in every case, yet the
  // reasons expected concern the address given to StartWithServer: that address is the one used.
  // An empty caFile leaves the test authority unknown, hence the failed verification.
  const Case cases[] = {
      {"not started", "", kKey, ca, "the push service is not started", false},
      {"unreachable", closed, kKey, ca, "cannot reach the push broker at " + closed},
      {"untrusted certificate", broker.tlsUrl(), kKey, "", "certificate verify failed"},
      {"certificate for another host", otherHost.tlsUrl(), kKey, ca, "host name verification failed"},
      {"not a broker address", "https://localhost/", kKey, ca, "must start with mqtt:// or mqtts://"},
      {"credentials in the address", "mqtt://u:p@localhost", kKey, ca, "must not carry a user or password"},
      {"key that cannot name a topic", broker.url(), "a/#", ca, "the application key cannot name a topic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Deliveries per case, declared before the plugin that writes to it, so one case's
    // answer cannot satisfy the next.
    Deliveries mine;
    auto device = plugin(dir / c.name, mine, c.caFile);
    if (c.start) device->call("StartWithServer", {qm::JavaValue(c.server), qm::JavaValue(c.key)});
    device->call("RegisterDevice", {});
    auto why = mine.wait("_onFailToRegisterDevice", 5s);
    ASSERT_TRUE(why);
    EXPECT_THAT(*why, ::testing::HasSubstr(c.reason));
    EXPECT_EQ(mine.count("_onRegisterDevice"), 0u);
  }
}

TEST_F(PushServiceThreads, BrokerDownAtStartThenUp) {
  broker.stop();
  auto device = plugin(dir / "d", got);
  startAndRegister(*device, broker.url());
  auto why = got.wait("_onFailToRegisterDevice", 5s);
  ASSERT_TRUE(why);
  EXPECT_THAT(*why, ::testing::HasSubstr("still trying"));
  // With retry delays of 100 to 300 ms and a timeout of 1.5 s, several attempts fail before the
  // answer comes, and they must share one warning.
  EXPECT_EQ(log.count("push: cannot reach the push broker"), 1u); // one warning for the outage

  broker.start();
  // RegisterDevice is not called again: the first request stays open after its failure answer and
  // completes once the broker is back.
  auto token = got.wait("_onRegisterDevice");
  ASSERT_TRUE(token);
  TestClient s = sender();
  s.publish(PushTopics::notify(kKey, *token), R"({"message":"ya"})");
  EXPECT_TRUE(got.wait("_onReceiveRemoteNotification"));
}

TEST_F(PushServiceThreads, DevicesReachOnlyTheirOwnTopics) {
  Deliveries a, b;
  auto deviceA = plugin(dir / "a", a);
  auto deviceB = plugin(dir / "b", b);
  startAndRegister(*deviceA, broker.url());
  startAndRegister(*deviceB, broker.url());
  auto tokenA = a.wait("_onRegisterDevice");
  ASSERT_TRUE(tokenA);
  ASSERT_TRUE(b.wait("_onRegisterDevice"));

  // A rogue device: the application's login (the key is no secret), its own token as client id,
  // speaking MQTT 5 to see the refusals.
  const std::string rogueToken(32, 'e');
  TestClient rogue(broker.url(), kKey, kKey, rogueToken);
  // The MQTT 5 reason code for "Not authorized", 135 in decimal.
  constexpr int kNotAuthorized = 0x87;
  EXPECT_EQ(rogue.publish(PushTopics::notify(kKey, *tokenA), R"({"message":"fake"})"), kNotAuthorized);
  EXPECT_EQ(rogue.publish(PushTopics::broadcast(kKey), R"({"message":"fake"})"), kNotAuthorized);
  EXPECT_EQ(rogue.publish(PushTopics::data(kKey, *tokenA), R"({"grade":9})", true), kNotAuthorized);
  EXPECT_LT(rogue.publish(PushTopics::data(kKey, rogueToken), R"({"grade":1})", true), 0x80); // its own: accepted
  // The sender's name with a guessed password is refused, and so is a client without a login,
  // which therefore can never put data where the sender lists devices.
  for (const auto& [user, password] : {std::pair<std::string, std::string>{"sender", "guess"}, {"", ""}}) {
    SCOPED_TRACE(user.empty() ? "anonymous" : user);
    // The mutex and the text are declared before the client whose handler uses them by reference,
    // so they are destroyed after it.
    std::mutex m;
    std::string refusal;
    MqttClient::Handlers h;
    h.connected = [&](bool, bool refused, const std::string& why) {
      std::lock_guard lock(m);
      if (refused) refusal = why;
    };
    // The options are filled in by position, so a change to the order of their fields changes what
    // this line means.
    MqttClient guess({BrokerAddress::parse(broker.url()), rogueToken, false, true, user, password}, h);
    EXPECT_TRUE(qmtest::waitFor([&] {
      std::lock_guard lock(m);
      return !refusal.empty();
    }));
    EXPECT_FALSE(guess.connected());
  }

  // The results are ignored on purpose: whether the broker refuses the subscription or grants it
  // and delivers nothing, the check at the end is that no message reached the rogue.
  rogue.subscribe(PushTopics::notify(kKey, *tokenA));
  rogue.subscribe(PushTopics::allData(kKey));
  TestClient s = sender();
  s.publish(PushTopics::notify(kKey, *tokenA), R"({"message":"solo A"})");
  auto toA = a.wait("_onReceiveRemoteNotification");
  ASSERT_TRUE(toA);
  EXPECT_EQ(json::parse(*toA).at("message"), "solo A");
  // This wait also gives a wrongly routed copy time to reach the rogue before its list is checked.
  EXPECT_FALSE(b.wait("_onReceiveRemoteNotification", 500ms));
  EXPECT_TRUE(rogue.messages().empty()) << rogue.messages().front();
}

TEST(TourTopics, ClassCodes) {
  // The cases fix the rules: 6 and 12 characters pass while 5 and 13 do not, spaces around the
  // code and a hyphen inside it are dropped, and small letters become capitals, so " abc-234 "
  // gives ABC234.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"ABC234", "ABC234"},
      {" abc-234 ", "ABC234"},
      {"ABCDEFGHJKMN", "ABCDEFGHJKMN"},
      {"ABC23", std::nullopt},
      {"ABCDEFGHJKMNP", std::nullopt}, // too short, too long
      {"ABCO23", std::nullopt},
      {"ABC1I2", std::nullopt}, // letters read as digits
      {"AB/C#+", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [typed, code] : cases) EXPECT_EQ(TourTopics::normalCode(typed), code) << typed;
}

class TourBridgeThreads : public PushServiceThreads {
protected:
  // An empty address means the fixture's own broker. Answers go to the inherited got, so a test
  // with several plugins must clear it between them.
  std::unique_ptr<TourBridgePlugin> tour(std::string url = "") {
    TourBridgePlugin::Config c;
    c.brokerUrl = url.empty() ? broker.url() : url;
    c.retryDelayMin = 100ms;
    c.retryDelayMax = 300ms;
    c.deliver = got.sink();
    return std::make_unique<TourBridgePlugin>(c);
  }
  static void join(TourBridgePlugin& p, const std::string& code, const std::string& name) {
    p.call("Join", {qm::JavaValue(kKey), qm::JavaValue(code), qm::JavaValue(name)});
  }
  // The text of the first answer of this operation, waiting for it.
  std::optional<std::string> answer(const std::string& operation) {
    // A missing answer becomes nullopt here, because nth() alone returns an empty string both for
    // that and for an empty text.
    if (!qmtest::waitFor([&] { return got.count(operation) > 0; })) return std::nullopt;
    return got.nth(operation, 0);
  }
  // Logged in as a device of the application, with its own client id.
  TestClient device(const std::string& id) { return TestClient(broker.url(), kKey, kKey, id); }
};

TEST_F(TourBridgeThreads, JoinRefusals) {
  struct Case {
    std::string code, name, url, why;
  };
  // An empty why marks the case where no answer is expected at all. A name of only spaces and one
  // with a line break in it are refused alike.
  const std::vector<Case> cases = {
      {"ABO123", "Ana", "", "not a class code"},
      {"ABC234", "  ", "", "no device name"},
      {"ABC234", "Ana\n[error]", "", "no device name"},
      {"ABC234", "Ana", "mqtt://127.0.0.1:1", ""}, // unreachable: no answer yet, the plugin keeps trying
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " " + c.name);
    got.clear();
    auto p = tour(c.url);
    join(*p, c.code, c.name);
    if (c.why.empty()) {
      // Long enough for a few retries at 100 to 300 ms, none of which may produce an answer.
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(got.count("_onJoined") + got.count("_onJoinFailed"), 0u);
    } else {
      EXPECT_EQ(answer("_onJoinFailed").value_or(""), c.why);
    }
  }
  TourBridgePlugin::Config off;
  off.deliver = got.sink();
  got.clear();
  TourBridgePlugin none(off);
  join(none, "ABC234", "Ana");
  EXPECT_THAT(answer("_onJoinFailed").value_or(""), ::testing::HasSubstr("no push broker is set"));
}

// A joined device gets the retained command first and every later one, lists itself with its
// name (cut to 24 bytes, never inside a character) and empties that on leaving; the teacher
// reads its direction. A device can write neither the command nor another device's presence.
TEST_F(TourBridgeThreads, JoinFollowAndLeave) {
  TestClient teacher = sender();
  // The two wildcards stand for the device's client id and the kind of message, so presence and
  // direction of all devices in the class arrive here.
  ASSERT_TRUE(teacher.subscribe("tour/ABC234/devices/+/+"));
  // Published before anyone joins and retained, so the device can only get it as the stored copy
  // when it subscribes.
  EXPECT_LT(teacher.publish(TourTopics::command("ABC234"), R"({"picture":"Earth2"})", true), 0x80);
  auto p = tour();
  const std::string longName = "Ana María José de la ñ"; // 25 bytes, the last letter two of them
  join(*p, "abc-234", longName);
  EXPECT_EQ(answer("_onJoined").value_or(""), "ABC234");
  ASSERT_TRUE(answer("_onCommand"));
  EXPECT_EQ(got.nth("_onCommand", 0), R"({"picture":"Earth2"})");
  teacher.publish(TourTopics::command("ABC234"), R"({"end":true})", true);
  EXPECT_TRUE(qmtest::waitFor([&] { return got.count("_onCommand") == 2; }));
  EXPECT_EQ(got.nth("_onCommand", 1), R"({"end":true})");

  p->call("SendDirection", {qm::JavaValue(R"({"yaw":12.5,"pitch":-3.0})")});
  p->call("SendDirection", {qm::JavaValue("not json")}); // dropped
  std::string id;
  // "tour/ABC234/devices/" is 5 + 7 + 8 = 20 characters long, so the client id starts at 20; it is
  // 33 long, a "t" and 32 more characters. The plugin picks its id itself, so the test has to read
  // it from the topic.
  ASSERT_TRUE(qmtest::waitFor([&] {
    for (const auto& m : teacher.messages())
      if (m.find("/direction ") != std::string::npos) id = m.substr(20, 33);
    return !id.empty();
  })) << ::testing::PrintToString(teacher.messages());
  EXPECT_TRUE(TourTopics::validClientId(id)) << id;
  const auto messages = teacher.messages();
  // The 24th byte is the first half of the final ñ, so the cut falls back to 23 bytes and the name
  // ends in the space before it.
  EXPECT_THAT(messages,
              ::testing::Contains(TourTopics::presence("ABC234", id) + R"( {"name":"Ana María José de la "})"));
  EXPECT_THAT(messages, ::testing::Contains(TourTopics::direction("ABC234", id) + R"( {"yaw":12.5,"pitch":-3.0})"));
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](auto& m) { return m.ends_with("not json"); }), 0);

  // A proper login with an id of its own, so the refusals below come from the access list and not
  // from the connection.
  TestClient rogue = device("t" + std::string(32, 'f'));
  EXPECT_EQ(rogue.publish(TourTopics::command("ABC234"), R"({"picture":"Water1"})", true), 135); // not authorised
  EXPECT_EQ(rogue.publish(TourTopics::presence("ABC234", id), "", true), 135);
  EXPECT_LT(rogue.publish(TourTopics::presence("ABC234", "t" + std::string(32, 'f')), R"({"name":"R"})", true), 0x80);

  p->call("Leave", {});
  // Searches the whole list and not just the last message, because the rogue's own presence goes
  // to the same subscription and may arrive in between.
  EXPECT_TRUE(qmtest::waitFor([&] {
    auto all = teacher.messages();
    return std::find(all.begin(), all.end(), TourTopics::presence("ABC234", id) + " ") != all.end();
  })) << ::testing::PrintToString(teacher.messages());
}

} // namespace
