// Opening a panorama-sized JPEG (4096x2048) into a texture, two ways: the decode alone (the work
// a web fetch's texture() does on the main thread), and the whole road the application takes
// for a stored panorama — a web fetch of its "file://" path on the transfer pool, waited for,
// then texture(). The picture comes from QM_BENCH_JPEG when set (picture_vs_djpeg.sh passes the
// file it also gives to djpeg), else one is made here with TurboJPEG and written to a temporary
// file for the fetch.
#include "platform/net/picture_decoder.h"
#include "platform/net/web_fetch.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> makePanorama() {
  constexpr int w = 4096, h = 2048;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  std::mt19937 noise(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3];
      const auto grain = static_cast<int>(noise() % 24);
      p[0] = static_cast<uint8_t>((x / 16 + grain) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 8 + grain) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 32) & 0xFF);
    }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0)
    throw std::runtime_error(tjGetErrorStr2(tj));
  std::vector<uint8_t> jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

const std::vector<uint8_t>& panorama() {
  static const std::vector<uint8_t> bytes = [] {
    if (const char* path = std::getenv("QM_BENCH_JPEG")) {
      std::ifstream in(path, std::ios::binary);
      if (!in) throw std::runtime_error(std::string("cannot read ") + path);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return makePanorama();
  }();
  return bytes;
}

void BM_DecodePanoramaJpeg(benchmark::State& state) {
  const auto& jpeg = panorama();
  int width = 0, height = 0;
  for (auto _ : state) {
    auto texture = qm::PictureDecoder::decode(jpeg);
    width = texture->width();
    height = texture->height();
    benchmark::DoNotOptimize(texture->pixels().data());
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_DecodePanoramaJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The file the fetch reads: QM_BENCH_JPEG, or the made picture written once to a temporary file.
const std::string& panoramaFile() {
  static const std::string path = [] {
    if (const char* given = std::getenv("QM_BENCH_JPEG")) return std::string(given);
    const auto file = std::filesystem::temp_directory_path() / ("qm-pano-" + std::to_string(::getpid()) + ".jpeg");
    std::ofstream out(file, std::ios::binary);
    const auto& jpeg = panorama();
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    std::atexit([] { std::filesystem::remove(panoramaFile()); });
    return file.string();
  }();
  return path;
}

void BM_FetchAndDecodePanoramaFile(benchmark::State& state) {
  const std::string url = "file://" + panoramaFile();
  int width = 0, height = 0;
  for (auto _ : state) {
    auto fetch = qm::WebFetch::get(url);
    // The application's task resumes on the first frame after the worker is done; polling with
    // a yield stands for that without adding a frame period to every picture.
    while (!fetch->isDone()) std::this_thread::yield();
    if (!fetch->error().empty()) {
      state.SkipWithError(fetch->error().c_str());
      break;
    }
    auto texture = fetch->texture();
    width = texture->width();
    height = texture->height();
    benchmark::DoNotOptimize(texture->pixels().data());
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_FetchAndDecodePanoramaFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
