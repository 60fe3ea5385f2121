// Header names mapped to their values in the order names were first added. Names are stored
// lower-cased and trimmed, values trimmed, so "Content-Length" and " content-length " are one
// header. Lookups are hashed: a response with thousands of header lines stays linear.
// Not synchronised; its owner (Request or Response) says who may touch it when.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace HTTP {

class HeaderMap {
public:
  using Entry = std::pair<std::string, std::vector<std::string>>;

  static std::string normalizeName(std::string_view name);
  static std::string trim(std::string_view text);

  void add(std::string_view name, std::string_view value);
  // Replaces every value of the name with this one; a known name keeps its place.
  void set(std::string_view name, std::string_view value);
  // The live list of values; an unknown name is created with an empty list.
  std::vector<std::string>& values(std::string_view name);
  const std::vector<std::string>* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // The empty text when the name is absent or has no value.
  std::string first(std::string_view name) const;
  std::string last(std::string_view name) const;
  void clear();

  // In order of first insertion; references stay valid while names are added.
  const std::deque<Entry>& entries() const { return entries_; }

private:
  std::deque<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

} // namespace HTTP
