/*
 * Sorts a command's arguments into three outcomes: help, misuse, or one FILE to work on.
 */
#include "host/file_argument.h"

#include <ostream>

std::optional<int> checkFileArgument(const std::vector<std::string>& args, const char* usage, std::ostream& out,
                                     std::ostream& err) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << usage;
    return 0;
  }
  // A lone "-" passes as FILE; an empty name or a longer word starting with '-' does not.
  if (args.size() != 1 || args[0].empty() || (args[0].size() > 1 && args[0][0] == '-')) {
    err << usage;
    return 2;
  }
  return std::nullopt;
}
