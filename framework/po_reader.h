// Reads the restricted PO layout of the framework's translation files: single-line and
// continued msgid/msgstr entries, the header entry (never stored), comments and other keywords
// skipped, \" and \n unescaped in translations, untranslated entries dropped, the first of two
// equal keys kept. A CR before a line's LF and trailing blanks are dropped. An entry the reader
// refuses (a keyword or string line that is not a text between double quotes) is skipped with a
// warning naming the file and line; the lines after it are read as usual. Pure function of the
// text: any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Frelo {

class PoReader {
public:
  struct Result {
    std::map<std::string, std::string> entries;
    std::vector<std::string> warnings; // "FILE:LINE: why", one per refused entry
  };

  // `file` names the text in warnings.
  static Result read(std::string_view text, const std::string& file);
  // \" becomes a double quote, then \n a line break; nothing else is unescaped.
  static std::string unescape(std::string value);
};

} // namespace Frelo
