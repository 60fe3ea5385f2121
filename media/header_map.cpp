/*
 * Keeps the entries in a deque in insertion order, with an index from each normalised name to its
 * position there. Lookups normalise the name first, and add() and set() both go through values(),
 * which creates a missing entry. Positions stay right because entries are only appended, or all
 * cleared together with the index.
 */
#include "media/header_map.h"

#include <cctype>

namespace HTTP {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

} // namespace

// Text made of blanks alone gives an empty string, as b runs up to e.
std::string HeaderMap::trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string HeaderMap::normalizeName(std::string_view name) {
  std::string n = trim(name);
  // The cast to unsigned char is needed because tolower() is undefined for most negative values.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

std::vector<std::string>& HeaderMap::values(std::string_view name) {
  std::string key = normalizeName(name);
  auto it = index_.find(key);
  if (it != index_.end()) return entries_[it->second].second;
  // The size before the append is the new entry's position; key is copied here, as it is moved
  // from next.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::vector<std::string>{});
  return entries_.back().second;
}

void HeaderMap::add(std::string_view name, std::string_view value) { values(name).push_back(trim(value)); }

void HeaderMap::set(std::string_view name, std::string_view value) {
  auto& list = values(name);
  list.clear();
  list.push_back(trim(value));
}

const std::vector<std::string>* HeaderMap::find(std::string_view name) const {
  auto it = index_.find(normalizeName(name));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string HeaderMap::first(std::string_view name) const {
  const auto* list = find(name);
  return list == nullptr || list->empty() ? std::string() : list->front();
}

std::string HeaderMap::last(std::string_view name) const {
  const auto* list = find(name);
  return list == nullptr || list->empty() ? std::string() : list->back();
}

void HeaderMap::clear() {
  entries_.clear();
  index_.clear();
}

} // namespace HTTP
