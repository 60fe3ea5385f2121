/*
 * Builds and recognizes the topic names that device and sender must agree on. All are joined onto
 * root(), and nothing here checks the parts, so callers validate keys and tokens first.
 */
#include "plugins/push/push_topics.h"

#include <algorithm>

namespace {

std::string root(const std::string& appKey) { return "velmora/" + appKey + "/"; }

} // namespace

bool PushTopics::validToken(std::string_view token) {
  return token.size() == 32 && std::all_of(token.begin(), token.end(),
                                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool PushTopics::validAppKey(std::string_view key) {
  // The cast matters for UTF-8 keys: as a signed char, a byte from 0x80 would be negative and
  // count as a control byte.
  return !key.empty() && key.size() <= 128 && std::none_of(key.begin(), key.end(), [](char c) {
    return c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20;
  });
}

std::string PushTopics::notify(const std::string& appKey, const std::string& token) {
  return root(appKey) + "devices/" + token + "/notify";
}

std::string PushTopics::data(const std::string& appKey, const std::string& token) {
  return root(appKey) + "devices/" + token + "/data";
}

std::string PushTopics::broadcast(const std::string& appKey) { return root(appKey) + "broadcast"; }

// "+" stands for exactly one level, here the token.
std::string PushTopics::allData(const std::string& appKey) { return root(appKey) + "devices/+/data"; }

std::optional<std::string> PushTopics::tokenOfData(const std::string& appKey, std::string_view topic) {
  const std::string prefix = root(appKey) + "devices/";
  const std::string_view suffix = "/data";
  if (!topic.starts_with(prefix) || !topic.ends_with(suffix)) return std::nullopt;
  // In a topic ending in "devices/data" the prefix and suffix share a slash; the length wraps
  // round, substr returns "data" and validToken() rejects it.
  std::string_view token = topic.substr(prefix.size(), topic.size() - prefix.size() - suffix.size());
  if (!validToken(token)) return std::nullopt;
  return std::string(token);
}
