// Small media files that pass the download checks, for tests: a JPEG picture of noise (its size
// grows with the sides) and a file with the box layout of an MP4 movie around a payload of the
// asked length. Deterministic for a seed.
#pragma once

#include <cstddef>
#include <string>

namespace qmtest {

std::string jpegPicture(int width, int height, unsigned seed = 1);
// ftyp + moov + mdat, `size` bytes in all (at least 64).
std::string mp4Movie(size_t size, unsigned seed = 1);
// A packed asset bundle that is small but expands: its main template "Bomb" holds `side` rows,
// each an instance holding `side` cells, each a Text whose text is one `textBytes`-long
// parameter written once in the main template (side x side copies of it once placed).
std::string bundleBomb(size_t textBytes, int side = 99);

} // namespace qmtest
