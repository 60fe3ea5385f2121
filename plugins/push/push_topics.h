// The topics of the push service on the broker, all below "velmora/" + application key:
//   devices/TOKEN/notify   notifications for one device (the device reads, the sender writes)
//   devices/TOKEN/data     the device's data, retained (the device writes, the sender reads)
//   broadcast              notifications for every device of the application
// The broker's access list (tools/push_broker.sh) grants exactly this, keyed on the client id,
// which is the device token. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PushTopics {
public:
  // A device token: 32 lower-case hexadecimal digits.
  static bool validToken(std::string_view token);
  // An application key that can stand in a topic: not empty, no "/", "+", "#" or control bytes.
  static bool validAppKey(std::string_view key);

  static std::string notify(const std::string& appKey, const std::string& token);
  static std::string data(const std::string& appKey, const std::string& token);
  static std::string broadcast(const std::string& appKey);
  // Every device's data topic, for listing.
  static std::string allData(const std::string& appKey);
  // The token of a data topic of this application, if it is one.
  static std::optional<std::string> tokenOfData(const std::string& appKey, std::string_view topic);
};
