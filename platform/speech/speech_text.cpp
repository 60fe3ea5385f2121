/*
 * Prepares a text for the speech service: markup() wraps it in SSML with pauses and spelled-out
 * letters, and oneLine() flattens it for the log. Both make one pass over the bytes and keep no
 * state between calls.
 */
#include "platform/speech/speech_text.h"

namespace qm {

namespace {

constexpr const char* kLinePause = "<break time=\"450ms\"/>";
constexpr const char* kLetterPause = "<break time=\"250ms\"/>";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
void escaped(std::string& out, char c) {
  switch (c) {
  case '&': out += "&amp;"; break;
  case '<': out += "&lt;"; break;
  case '>': out += "&gt;"; break;
  case '"': out += "&quot;"; break;
  case '\'': out += "&apos;"; break;
  default: out += c;
  }
}

} // namespace

std::string SpeechText::markup(std::string_view text) {
  std::string out = "<speak>";
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      // A run of breaks is one pause.
      if (!lineStart) out += kLinePause;
      lineStart = true;
      continue;
    }
    if (lineStart && (c == ' ' || c == '\t')) continue;
    // In "a) Yes" the letter is spelled out, then come the pause and " Yes"; "a)b" stays plain
    // text.
    if (lineStart && isAsciiLetter(c) && i + 1 < text.size() && text[i + 1] == ')' &&
        (i + 2 == text.size() || text[i + 2] == ' ')) {
      out += "<say-as interpret-as=\"characters\">";
      out += c;
      out += "</say-as>";
      out += kLetterPause;
      ++i; // the parenthesis
      lineStart = false;
      continue;
    }
    lineStart = false;
    escaped(out, c);
  }
  out += "</speak>";
  return out;
}

std::string SpeechText::oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      // "a\n\nb" becomes "a b", and leading breaks add nothing.
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

} // namespace qm
