// The command line of a command that takes one FILE, such as `quillmere po FILE`: -h or --help
// prints the usage and ends with 0; anything but one file name prints it on the error stream
// and ends with 2.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The exit code to end with now, or nothing when args[0] is the file to work on.
std::optional<int> checkFileArgument(const std::vector<std::string>& args, const char* usage, std::ostream& out,
                                     std::ostream& err);
