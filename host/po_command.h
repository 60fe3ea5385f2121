// `quillmere po FILE`: a translator's check of a catalogue file. Prints what the framework's
// catalogue reads from FILE as one JSON object (message id → translation) on standard output
// and each refused entry as a warning line on standard error. Exit 0 when the file was read,
// 1 when it cannot be read, 2 for a bad command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

int runPoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
