// The settings a user may give for one run (--set KEY=VALUE), store (settings.json) or an
// administrator may write for every user (the site settings), each with what it does and its
// built-in default: the one list the help and the man page show them from. The defaults are the
// readers' own constants, so a changed default shows here as it is. Constant data; any thread.
#pragma once

#include <string>
#include <vector>

class SettingsManual {
public:
  struct Entry {
    std::string key;  // or several, "A, B": settings described together
    std::string text; // what it does, its values and its default
  };

  static const std::vector<Entry>& entries();
  // The entries as the help's "Settings:" list: each key indented by 4, its text from column 25
  // (on the next line when the key is longer), wrapped to lines of at most 96 characters.
  static std::string text();
};
