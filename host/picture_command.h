// `quillmere picture FILE`: opens a picture file as the application opens a stored panorama (the
// engine's web fetch of "file://" FILE on a transfer worker, decoded there) and prints its size
// and pixel format, "FILE: 4096x2048 RGB", on standard output. A content maintainer's check that
// a picture is one the application can show before it goes on the content server. Exit 0 when it
// can be shown, 1 when it cannot be read or the application would show the placeholder in its
// place (not a picture, damaged, or larger than the built-in limit), 2 for a bad command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

int runPictureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
