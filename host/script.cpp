/*
 * Turns script text into a list of checked commands. Script::load gets the text from a file or
 * standard input and hands it to Script::parse, which takes each line's first token as the verb
 * and looks it up in the verb table. The Shape found there decides how the rest of the line is
 * read and which limits it must meet. A bad line throws ScriptError, so a caller gets a complete
 * script or none. The runner indexes args and numbers without testing their sizes, so the counts
 * checked here are what keep those reads in range.
 */
#include "host/script.h"

#include "platform/core/file_system.h"

#include <cmath>
#include <iostream>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

enum class Shape {
  None,
  Count,
  Seconds,
  Path,
  PathText,
  Text,
  Numbers4,
  Numbers1or2,
  Number1,
  Key,
  File,
  Transform,
  Swipe
};

struct VerbInfo {
  ScriptVerb verb;
  Shape shape;
};

// A new verb needs an entry here, a ScriptVerb value and a case in ScriptRunner::run; an existing
// Shape gives it its argument checks.
const std::map<std::string, VerbInfo, std::less<>>& verbs() {
  using V = ScriptVerb;
  static const std::map<std::string, VerbInfo, std::less<>> v = {
      {"frames", {V::Frames, Shape::Count}},
      {"wait", {V::Wait, Shape::Seconds}},
      {"sleep", {V::Sleep, Shape::Seconds}},
      {"live", {V::Live, Shape::Seconds}},
      {"click", {V::Click, Shape::Path}},
      {"key", {V::Key, Shape::Key}},
      {"gaze", {V::Gaze, Shape::Path}},
      {"orient", {V::Orient, Shape::Numbers4}},
      {"drag", {V::Drag, Shape::Numbers1or2}},
      {"pinch", {V::Pinch, Shape::Number1}},
      {"expect-shown", {V::ExpectShown, Shape::Path}},
      {"expect-hidden", {V::ExpectHidden, Shape::Path}},
      {"expect-text", {V::ExpectText, Shape::PathText}},
      {"expect-log", {V::ExpectLog, Shape::Text}},
      {"wait-log", {V::WaitLog, Shape::Text}},
      {"wait-shown", {V::WaitShown, Shape::Path}},
      {"expect-in-view", {V::ExpectInView, Shape::Path}},
      {"expect-layout", {V::ExpectLayout, Shape::None}},
      {"layout", {V::Layout, Shape::None}},
      {"transform", {V::Transform, Shape::Path}},
      {"expect-transform", {V::ExpectTransform, Shape::Transform}},
      {"dump", {V::Dump, Shape::None}},
      {"screenshot", {V::Screenshot, Shape::File}},
      {"quit", {V::Quit, Shape::None}},
      {"swipe", {V::Swipe, Shape::Swipe}},
  };
  return v;
}

// One token from `at`: a JSON string, or a run of non-blanks.
std::string token(const std::string& s, size_t& at, const std::string& where) {
  while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  // Only blanks left gives an empty string, which is how the callers notice the end of the line.
  if (at >= s.size()) return {};
  if (s[at] == '"') {
    // An escape counts as two characters, so \" does not close the string. A backslash at the very
    // end steps past the size, hence the >= in the test below.
    size_t end = at + 1;
    while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
    if (end >= s.size()) throw ScriptError(where + ": unterminated string");
    // Parsing with exceptions off gives a discarded value for a bad escape, which is then reported
    // with the script's name and line.
    auto parsed = nlohmann::json::parse(s.substr(at, end - at + 1), nullptr, false);
    if (parsed.is_discarded()) throw ScriptError(where + ": bad string " + s.substr(at, end - at + 1));
    at = end + 1;
    return parsed.get<std::string>();
  }
  // A quote inside a bare run is an ordinary character: a"b c" gives the tokens a"b and c".
  size_t start = at;
  while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  return s.substr(start, at - start);
}

// Takes the remainder as one text. Unquoted, inner blanks stay and outer ones go; quoted, nothing
// may follow the closing quote, so outer blanks can be kept by quoting.
std::string rest(const std::string& s, size_t at, const std::string& where) {
  while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  if (at < s.size() && s[at] == '"') {
    std::string t = token(s, at, where);
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    if (at != s.size()) throw ScriptError(where + ": unexpected text after the quoted string");
    return t;
  }
  size_t end = s.size();
  while (end > at && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(at, end - at);
}

double number(const std::string& t, const std::string& where) {
  char* end = nullptr;
  double d = std::strtod(t.c_str(), &end);
  // A leftover character refuses "3s"; the finite test refuses "inf", "nan" and overflowing input
  // such as 1e999. The empty test is needed because strtod stops at the terminator there too.
  if (t.empty() || *end || !std::isfinite(d)) throw ScriptError(where + ": expected a number, found \"" + t + "\"");
  return d;
}

} // namespace

Script Script::load(const std::string& source) {
  if (source == "-") {
    std::ostringstream ss;
    // Empty input sets the stream's fail bit, but str() still returns an empty text, which parses
    // to a script with no commands.
    ss << std::cin.rdbuf();
    return parse(ss.str(), "<stdin>");
  }
  auto text = qm::FileSystem::readText(source);
  if (!text) throw ScriptError("cannot read script " + source + ": " + text.error());
  return parse(*text, source);
}

Script Script::parse(const std::string& text, const std::string& name) {
  Script script;
  script.name_ = name;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so messages give the line number an
    // editor shows.
    ++n;
    // Removes the carriage return of a CRLF file before the line is copied into the command, whose
    // source is printed in failure messages.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = name + ":" + std::to_string(n);
    size_t at = 0;
    std::string verb = token(line, at, where);
    // A # counts only at the start of the first token; later in a line it is part of the
    // arguments.
    if (verb.empty() || verb[0] == '#') continue;
    auto it = verbs().find(verb);
    if (it == verbs().end()) throw ScriptError(where + ": unknown command " + verb);
    ScriptCommand c{n, line, it->second.verb, {}, {}};
    auto need = [&](bool ok, const char* what) {
      if (!ok) throw ScriptError(where + ": " + verb + " needs " + what);
    };
    auto tokens = [&] {
      std::vector<std::string> out;
      for (std::string t = token(line, at, where); !t.empty(); t = token(line, at, where)) out.push_back(t);
      return out;
    };
    const Shape shape = it->second.shape;
    switch (shape) {
    case Shape::None: need(tokens().empty(), "no arguments"); break;
    case Shape::Count: {
      auto t = tokens();
      need(t.size() == 1, "a whole number of frames");
      double d = number(t[0], where);
      // 2.5 is refused, while 1e3 passes as 1000.
      need(d >= 0 && d == std::floor(d) && d <= 10'000'000, "a whole number of frames");
      c.numbers = {d};
      break;
    }
    case Shape::Seconds: {
      auto t = tokens();
      need(t.size() == 1, "a number of seconds");
      double d = number(t[0], where);
      need(d >= 0 && d <= 100'000, "a number of seconds (0 or more)");
      c.numbers = {d};
      break;
    }
    case Shape::Path:
    case Shape::File: {
      auto t = tokens();
      need(t.size() == 1, shape == Shape::Path ? "one object path" : "one file name");
      c.args = t;
      break;
    }
    case Shape::PathText: {
      std::string p = token(line, at, where);
      // Only the path is required: an empty text stays valid and asks for an empty label.
      need(!p.empty(), "an object path and a text");
      c.args = {p, rest(line, at, where)};
      break;
    }
    case Shape::Text: {
      std::string t = rest(line, at, where);
      need(!t.empty(), "a text");
      c.args = {t};
      break;
    }
    case Shape::Transform: {
      auto t = tokens();
      need(t.size() == 5 || t.size() == 6, "an object path, position|rotation|scale, X Y Z and an optional tolerance");
      need(t[1] == "position" || t[1] == "rotation" || t[1] == "scale", "position, rotation or scale after the path");
      c.args = {t[0], t[1]};
      for (size_t i = 2; i < t.size(); ++i) c.numbers.push_back(number(t[i], where));
      // From here numbers holds exactly four values, X Y Z and the tolerance, so the runner can
      // read numbers[3] whether or not the script gave one.
      if (c.numbers.size() == 3) c.numbers.push_back(t[1] == "rotation" ? 0.5 : 0.01);
      need(c.numbers[3] >= 0, "a tolerance of 0 or more");
      break;
    }
    case Shape::Swipe: {
      auto t = tokens();
      need(t.size() == 4, "an object path, DX DY and a number of seconds");
      c.args = {t[0]};
      for (size_t i = 1; i < 4; ++i) c.numbers.push_back(number(t[i], where));
      // Only the time is limited; DX and DY may be negative. Zero seconds is allowed, and the
      // runner then makes the whole move in one frame.
      need(c.numbers[2] >= 0 && c.numbers[2] <= 60, "a number of seconds from 0 to 60");
      break;
    }
    case Shape::Key: {
      auto t = tokens();
      need(t.size() == 1 && t[0] == "back", "the key name back");
      c.args = t;
      break;
    }
    case Shape::Numbers4:
    case Shape::Numbers1or2:
    case Shape::Number1: {
      auto t = tokens();
      // Gives the accepted range of counts: 4 to 4, 1 to 2, or 1 to 1. With a single number for
      // drag, the runner takes DY as 0.
      size_t lo = shape == Shape::Numbers4 ? 4 : 1, hi = shape == Shape::Numbers1or2 ? 2 : lo;
      need(t.size() >= lo && t.size() <= hi, shape == Shape::Numbers4  ? "four numbers"
                                             : shape == Shape::Number1 ? "one number"
                                                                       : "one or two numbers");
      for (auto& x : t) c.numbers.push_back(number(x, where));
      break;
    }
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}
