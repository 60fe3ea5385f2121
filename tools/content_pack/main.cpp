// make_content_pack: paints the content pack the application downloads — twelve panorama
// pictures as JPEG and test.txt into a folder, or the raw RGB frames of one topic video on
// standard output for ffmpeg to encode (tools/make_content_pack.sh does both); the
// application's icon as PNG for the desktop entry; and the interface's sprites and gallery
// thumbnails that ship with the application (assets/textures/ui).
#include "canvas.h"
#include "content_catalogue.h"
#include "icon_painter.h"
#include "jpeg_writer.h"
#include "panorama_painter.h"
#include "sprite_painter.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stb/stb_image_write.h>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qmtools;

// Goes to standard error through bad(), because the frames command uses standard output for raw
// picture data.
const char* kUsage = "usage: make_content_pack pictures OUTDIR [--size WxH] [--jobs N]\n"
                     "       make_content_pack frames VIDEO [--size WxH] [--fps N] [--seconds S]\n"
                     "       make_content_pack icon OUT.png [--size N]\n"
                     "       make_content_pack sprites OUTDIR\n"
                     "       make_content_pack list\n"
                     "       make_content_pack --version\n";

// One set of options serves both pictures and frames: jobs is read only by pictures, fps and
// seconds only by frames. A width of 0 means no --size was given, and main then fills in that
// command's own default.
struct Options {
  int width = 0, height = 0;
  int fps = 25;
  double seconds = 64;
  int jobs = 2;
};

int bad(const std::string& why) {
  std::cerr << "make_content_pack: " << why << "\n" << kUsage;
  return 2;
}

// %n stores how many characters were read and is not counted in sscanf's result, so trailing text
// is caught: "2048x1024px" converts two numbers but consumes 9 of 11 characters. w and h may
// already be overwritten when this returns false.
bool parseSize(const std::string& text, int& w, int& h) {
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &consumed) != 2 || consumed != static_cast<int>(text.size())) {
    return false;
  }
  // Equirectangular: twice as wide as high; even sides for the video encoder's 4:2:0.
  return w >= 64 && w <= 16384 && w == 2 * h && h % 2 == 0;
}

// Reads name and value pairs starting at `from`. A repeated option overwrites the earlier value,
// and a name in last place is reported as lacking a value before it is checked against the known
// ones.
bool parseOptions(const std::vector<std::string>& args, size_t from, Options& o, std::string& error) {
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    // std::stoi and std::stod throw on text that is not a number; the range checks throw as well,
    // so that one handler words both failures.
    try {
      if (a == "--size") {
        if (!parseSize(v, o.width, o.height)) {
          error = "--size wants WxH with W = 2H, even, 64…16384 wide";
          return false;
        }
      } else if (a == "--fps") {
        o.fps = std::stoi(v);
        if (o.fps < 1 || o.fps > 60) throw std::out_of_range("fps");
      } else if (a == "--seconds") {
        o.seconds = std::stod(v);
        // Written as a negated test so that "nan", which std::stod accepts, is refused: every
        // comparison with it is false.
        if (!(o.seconds > 0 && o.seconds <= 120)) throw std::out_of_range("seconds");
      } else if (a == "--jobs") {
        o.jobs = std::stoi(v);
        if (o.jobs < 1 || o.jobs > 64) throw std::out_of_range("jobs");
      } else {
        error = "unknown option " + a;
        return false;
      }
    } catch (const std::exception&) {
      error = "bad value for " + a + ": " + v;
      return false;
    }
  }
  return true;
}

// The workers share one counter, and each increment hands an index to exactly one of them, so no
// picture is painted twice. With more jobs than pictures, the surplus threads draw an index past
// the end and finish at once.
int pictures(const std::filesystem::path& dir, const Options& o) {
  std::filesystem::create_directories(dir);
  const auto& items = ContentCatalogue::pictures();
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t i = next++; i < items.size() && !failed; i = next++) {
      // An exception leaving a thread's function would end the program, so it is caught here and
      // turned into the flag. The other workers complete the picture they are on, then stop.
      try {
        // Each picture gets its own canvas, since a canvas may have only one painter at a time.
        Canvas canvas(o.width, o.height);
        PanoramaPainter(canvas).paint(items[i], 0);
        JpegWriter::write(canvas, dir / (items[i].name + ".jpeg"));
      } catch (const std::exception& e) {
        std::cerr << "make_content_pack: " << items[i].name << ": " << e.what() << "\n";
        failed = true;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int k = 0; k < o.jobs; ++k) workers.emplace_back(work);
  for (auto& t : workers) t.join();
  if (failed) return 1;
  // Reached only after all workers have joined without a failure, so a failed run does not write
  // test.txt.
  std::ofstream(dir / "test.txt", std::ios::binary) << ContentCatalogue::testText();
  return 0;
}

// A gallery thumbnail: the middle of the picture, where the viewer first looks, 16:9.
void thumbnail(const PackItem& item, const std::filesystem::path& file) {
  Canvas pano(2048, 1024);
  PanoramaPainter(pano).paint(item, 0);
  // A crop without scaling: columns 784 to 1263 and rows 362 to 631. The panorama's middle row,
  // 512, lands on row 150 of 270, a little below the thumbnail's centre.
  const int w = 480, h = 270, x0 = 1024 - w / 2, y0 = 512 - 150;
  Canvas thumb(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) thumb.set(x, y, pano.get(x0 + x, y0 + y));
  }
  JpegWriter::write(thumb, file, 85, JpegWriter::Restarts::None); // too small to decode in bands
}

int sprites(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& s : SpritePainter::all()) {
    const auto file = dir / (s.name + ".png");
    const auto tmp = dir / (s.name + ".png.tmp");
    // The last argument is the length of a row in bytes, four per pixel with no padding. A result
    // of 0 means failure, and the rename is then not reached.
    if (!stbi_write_png(tmp.string().c_str(), s.width, s.height, 4, s.rgba.data(), s.width * 4)) {
      std::cerr << "make_content_pack: cannot write " << file << "\n";
      return 1;
    }
    std::filesystem::rename(tmp, file);
  }
  for (const auto& item : ContentCatalogue::pictures()) thumbnail(item, dir / ("thumb_" + item.name + ".jpeg"));
  return 0;
}

int frames(const PackItem& item, const Options& o) {
  // Rounds to the nearest whole frame: 64 s at 25 fps gives 1600, and 0.5 s gives 12.5, which
  // becomes 13.
  const int count = static_cast<int>(o.seconds * o.fps + 0.5);
  Canvas canvas(o.width, o.height);
  PanoramaPainter painter(canvas);
  for (int f = 0; f < count; ++f) {
    // The time is computed from the frame number rather than summed, so rounding errors do not
    // build up over a long video.
    painter.paint(item, static_cast<double>(f) / o.fps);
    // Frames follow each other with no header, 1920 × 960 × 3 = 5529600 bytes each at the default
    // size, so the reader must be told the size and rate.
    if (std::fwrite(canvas.data(), 1, canvas.byteSize(), stdout) != canvas.byteSize()) {
      std::cerr << "make_content_pack: standard output closed at frame " << f << "\n";
      return 1;
    }
  }
  // Buffered bytes may fail to go out only now, so the flush decides the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Written beside its final name and renamed over it, so a stopped build never leaves half a picture.
int icon(const std::filesystem::path& file, int size) {
  const std::vector<uint8_t> rgba = IconPainter::paint(size);
  std::filesystem::path tmp = file;
  // Appends to the whole name, icon.png becoming icon.png.tmp, which keeps both in one directory
  // for the rename.
  tmp += ".tmp";
  // A bare file name has an empty parent path, and then there is no directory to make.
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
  if (!stbi_write_png(tmp.c_str(), size, size, 4, rgba.data(), size * 4)) {
    std::cerr << "make_content_pack: cannot write " << tmp.string() << "\n";
    return 1;
  }
  std::filesystem::rename(tmp, file);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return bad("no command");
  const std::string& command = args[0];
  if (command == "--version") {
    std::cout << "make_content_pack " << ContentCatalogue::kVersion << "\n";
    return 0;
  }
  if (command == "list") {
    for (const auto& p : ContentCatalogue::pictures()) std::cout << p.name << ".jpeg\n";
    for (const auto& v : ContentCatalogue::videos()) std::cout << v.name << ".mp4\n";
    std::cout << "test.txt\n";
    return 0;
  }
  if (command == "icon") {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--size")) return bad("icon wants OUT.png [--size N]");
    int size = 256;
    try {
      if (args.size() == 4) size = std::stoi(args[3]);
      return icon(args[1], size);
    } catch (const std::exception& e) {
      return bad(e.what());
    }
  }
  // With a wrong number of arguments, sprites falls through to the check below and ends with the
  // usage text.
  if (command == "sprites" && args.size() == 2) {
    try {
      return sprites(args[1]);
    } catch (const std::exception& e) {
      std::cerr << "make_content_pack: " << e.what() << "\n";
      return 1;
    }
  }
  if ((command != "pictures" && command != "frames") || args.size() < 2)
    return bad("unknown command or missing argument");
  Options o;
  std::string error;
  if (!parseOptions(args, 2, o, error)) return bad(error);
  try {
    if (command == "pictures") {
      // parseSize accepts no width below 64, so 0 can only mean that --size was absent.
      if (o.width == 0) o.width = 4096, o.height = 2048;
      return pictures(args[1], o);
    }
    const PackItem* item = ContentCatalogue::find(args[1]);
    // Picture names are refused too, as only videos are rendered as frames.
    if (!item || !item->video) return bad("no video named " + args[1]);
    if (o.width == 0) o.width = 1920, o.height = 960;
    return frames(*item, o);
  } catch (const std::exception& e) {
    std::cerr << "make_content_pack: " << e.what() << "\n";
    return 1;
  }
}
