#include "platform/core/thread_pool.h"
#include "platform/net/jpeg_band_decoder.h"
#include "platform/net/picture_decoder.h"
#include "platform/render/pixel_buffers.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace {

using qm::PictureDecoder;
using qm::TextureFormat;
using Bytes = std::vector<uint8_t>;

// w × h pixels, left half `left`, right half `right`; channels 1, 3 or 4.
Bytes halves(int w, int h, int channels, const Bytes& left, const Bytes& right) {
  Bytes px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.insert(px.end(), (x < w / 2 ? left : right).begin(), (x < w / 2 ? left : right).end());
  EXPECT_EQ(px.size(), static_cast<size_t>(w * h * channels));
  return px;
}

// `px` in `format` (TJPF_RGB or TJPF_GRAY), coded with `sampling` and TurboJPEG's `flags`.
Bytes jpeg(int w, int h, const Bytes& px, int format = TJPF_RGB, int sampling = TJSAMP_444, int flags = 0) {
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(tj, px.data(), w, 0, h, format, &out, &size, sampling, 95, flags), 0) << tjGetErrorStr2(tj);
  Bytes result(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return result;
}

// What one pass of TurboJPEG makes of a JPEG, as RGB.
Bytes onePass(const Bytes& body, int w, int h) {
  tjhandle tj = tjInitDecompress();
  Bytes rgb(size_t(w) * size_t(h) * 3);
  EXPECT_EQ(tjDecompress2(tj, body.data(), body.size(), rgb.data(), w, 0, h, TJPF_RGB, 0), 0) << tjGetErrorStr2(tj);
  tjDestroy(tj);
  return rgb;
}

// A picture with detail in every row: gradients (so that smooth upsampling of the colours joins
// rows across any boundary) under pseudo-random grain.
Bytes detailed(int w, int h, int channels, unsigned seed) {
  Bytes px(size_t(w) * size_t(h) * size_t(channels));
  uint32_t state = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        state = state * 1664525u + 1013904223u;
        const int base = c == 0 ? x * 255 / w : c == 1 ? y * 255 / h : (x + y) % 256;
        px[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] =
            static_cast<uint8_t>(std::clamp(base + static_cast<int>(state >> 28) - 8, 0, 255));
      }
  return px;
}

Bytes png(int w, int h, int channels, const Bytes& px) {
  Bytes out;
  auto append = [](void* ctx, void* data, int size) {
    auto* o = static_cast<Bytes*>(ctx);
    o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  EXPECT_NE(stbi_write_png_to_func(append, &out, w, h, channels, px.data(), w * channels), 0);
  return out;
}

// Rewrites the big-endian 16-bit or 32-bit size fields of a picture header in place.
void put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(Bytes& b, size_t at, unsigned v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

void expectPlaceholder(const qm::Texture& t) {
  EXPECT_EQ(t.width(), 8);
  EXPECT_EQ(t.height(), 8);
  EXPECT_EQ(t.name, "");
  EXPECT_EQ(t.filterMode, qm::FilterMode::Bilinear);
  EXPECT_EQ(t.wrapMode, qm::WrapMode::Repeat);
  EXPECT_EQ(t.anisoLevel, 1);
  EXPECT_EQ(t.mipMapBias, 0.0f);
}

TEST(PictureDecoder, DecodesJpegAndPngKeepingAlphaOnlyWhenPresent) {
  const Bytes red{200, 30, 20}, blue{10, 40, 220};
  struct Case {
    std::string name;
    Bytes body;
    TextureFormat format;
    int width, height;
    Bytes left, right; // expected first pixel of each half
    int tolerance;     // JPEG is lossy
  };
  const Case cases[] = {
      {"jpeg", jpeg(16, 8, halves(16, 8, 3, red, blue)), TextureFormat::RGB24, 16, 8, red, blue, 12},
      {"png rgb", png(6, 3, 3, halves(6, 3, 3, red, blue)), TextureFormat::RGB24, 6, 3, red, blue, 0},
      {"png rgba",
       png(4, 2, 4, halves(4, 2, 4, {1, 2, 3, 0}, {9, 8, 7, 255})),
       TextureFormat::RGBA32,
       4,
       2,
       {1, 2, 3, 0},
       {9, 8, 7, 255},
       0},
      {"png grey",
       png(2, 2, 1, halves(2, 2, 1, {17}, {240})),
       TextureFormat::RGB24,
       2,
       2,
       {17, 17, 17},
       {240, 240, 240},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = PictureDecoder::decode(c.body);
    ASSERT_TRUE(t);
    // Deferred, the same picture: its size and format known before its pixels are read.
    auto later = PictureDecoder::decodeDeferred(c.body);
    EXPECT_EQ(later->width(), c.width);
    EXPECT_EQ(later->height(), c.height);
    EXPECT_EQ(later->format(), c.format);
    EXPECT_EQ(later->version(), t->version());
    EXPECT_EQ(later->pixels(), t->pixels());
    EXPECT_EQ(later->version(), t->version());
    ASSERT_EQ(t->width(), c.width);
    ASSERT_EQ(t->height(), c.height);
    ASSERT_EQ(t->format(), c.format);
    EXPECT_EQ(t->name, "");
    const auto& px = t->pixels();
    const size_t n = static_cast<size_t>(t->channels());
    // The last row, so that rows are checked top first and complete.
    const size_t lastRow = static_cast<size_t>(c.height - 1) * static_cast<size_t>(c.width) * n;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(px[lastRow + i], c.left[i], c.tolerance) << "left channel " << i;
      EXPECT_NEAR(px[lastRow + (static_cast<size_t>(c.width) - 1) * n + i], c.right[i], c.tolerance)
          << "right channel " << i;
    }
  }
}

// An 8x8 JPEG whose frame header claims side x side pixels.
Bytes claimingJpeg(int side) {
  const Bytes grey{128, 128, 128};
  Bytes bytes = jpeg(8, 8, halves(8, 8, 3, grey, grey));
  for (size_t i = 2; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) { // start of frame: length, precision, height, width
      put16(bytes, i + 5, static_cast<uint32_t>(side));
      put16(bytes, i + 7, static_cast<uint32_t>(side));
      break;
    }
  return bytes;
}

TEST(PictureDecoder, UndecodableOrOversizedBodiesGiveThePlaceholder) {
  const Bytes grey{128, 128, 128};
  Bytes hugeJpeg = claimingJpeg(60000);
  Bytes hugePng = png(2, 2, 3, halves(2, 2, 3, grey, grey));
  put32(hugePng, 16, 100000); // IHDR width, then height
  put32(hugePng, 20, 100000);
  const std::string html = "<html><body>404 Not Found</body></html>";
  Bytes pngSignatureOnly{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5, 6, 7, 8};
  // Found by fuzzing: damaged JPEG streams on which stb's decoder stops the program.
  const std::string damaged =
      qmtest::readFile(QM_SOURCE_DIR "/fuzz/regressions/picture_fuzz/damaged-jpeg-huffman-assert");
  const std::string filled =
      qmtest::readFile(QM_SOURCE_DIR "/fuzz/regressions/picture_fuzz/jpeg-after-fill-byte-huffman-assert");

  struct Case {
    std::string name;
    Bytes body;
  };
  const Case cases[] = {
      {"empty", {}},
      {"error page", Bytes(html.begin(), html.end())},
      {"jpeg start then garbage", {0xFF, 0xD8, 0xFF, 0xE0, 0, 3, 9, 9, 9, 9}},
      {"png signature then garbage", pngSignatureOnly},
      {"jpeg claiming 60000x60000", hugeJpeg},
      // Within any side limit, but 268 million pixels: refused before 805 MB are taken.
      {"jpeg claiming 16384x16384", claimingJpeg(16384)},
      {"png claiming 100000x100000", hugePng},
      {"damaged jpeg stb asserts on", Bytes(damaged.begin(), damaged.end())},
      {"jpeg behind a fill byte", Bytes(filled.begin(), filled.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = PictureDecoder::decode(c.body);
    ASSERT_TRUE(t);
    expectPlaceholder(*t);
    // Deferred, a bad header gives the placeholder at once, a stream damaged past it once read.
    auto later = PictureDecoder::decodeDeferred(c.body);
    EXPECT_EQ(later->pixels(), t->pixels());
    expectPlaceholder(*later);
  }
}

// A deferred texture decodes once, for the first reader of its pixels on whichever thread, and
// every reader sees the whole picture; a copy made before then carries the pixels.
TEST(PictureDecoderThreads, ADeferredPictureDecodesOnceForReadersOnEveryThread) {
  const Bytes red{200, 30, 20}, blue{10, 40, 220};
  const Bytes body = png(64, 32, 3, halves(64, 32, 3, red, blue));
  const auto expected = PictureDecoder::decode(body)->pixels();
  std::atomic<int> decodes{0};
  auto t = qm::Texture::deferred(64, 32, TextureFormat::RGB24, [&] {
    ++decodes;
    return PictureDecoder::decode(body);
  });
  std::vector<std::thread> readers;
  std::atomic<int> matching{0};
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      if (t->pixels() == expected && t->width() == 64) ++matching;
    });
  for (auto& r : readers) r.join();
  EXPECT_EQ(decodes.load(), 1);
  EXPECT_EQ(matching.load(), 4);

  auto unread = qm::Texture::deferred(64, 32, TextureFormat::RGB24, [&] { return PictureDecoder::decode(body); });
  unread->name = "Copied";
  const qm::Texture copy = *unread;
  EXPECT_EQ(copy.pixels(), expected);
  EXPECT_EQ(copy.name, "Copied");
  // New pixels replace those still to be decoded.
  auto replaced = qm::Texture::deferred(64, 32, TextureFormat::RGB24, [&] {
    ADD_FAILURE() << "decoded after its pixels were replaced";
    return PictureDecoder::decode(body);
  });
  replaced->setPixels(1, 1, TextureFormat::RGB24, {1, 2, 3});
  EXPECT_EQ(replaced->pixels(), (Bytes{1, 2, 3}));
  EXPECT_EQ(replaced->version(), 2u);
}

// A large picture decoded after another of its size was released reuses that memory, and every
// byte of it is the new picture's; the strict check keeps no more buffers than the few kept.
TEST(PictureDecoder, ALargePictureReusesTheMemoryAnotherLeft) {
  const int w = 1024, h = 512; // 1.5 MiB of RGB
  Bytes noiseA(size_t{w} * h * 3), noiseB(size_t{w} * h * 3);
  for (size_t i = 0; i < noiseA.size(); ++i) {
    noiseA[i] = static_cast<uint8_t>(i * 131 + i / 7);
    noiseB[i] = static_cast<uint8_t>(i * 29 + i / 3);
  }
  const Bytes a = jpeg(w, h, noiseA), b = jpeg(w, h, noiseB);
  auto first = PictureDecoder::decode(a);
  auto fresh = PictureDecoder::decode(b);
  const qm::PixelBytes expected = fresh->pixels();
  const uint8_t* left[] = {first->pixels().data(), fresh->pixels().data()};
  first.reset();
  fresh.reset();
  auto again = PictureDecoder::decode(b);
  EXPECT_TRUE(again->pixels().data() == left[0] || again->pixels().data() == left[1]);
  EXPECT_EQ(again->pixels(), expected);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(PictureDecoder::checkJpeg(a.data(), a.size()).ok());
  EXPECT_LE(qm::PixelBuffers::kept(), qm::PixelBuffers::kKept);
}

// The first row where two RGB pictures of width w differ, or -1.
long firstDifferentRow(const qm::PixelBytes& a, const Bytes& b, int w) {
  if (a.size() != b.size()) return 0;
  const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin());
  return at == a.end() ? -1 : static_cast<long>((at - a.begin()) / (w * 3));
}

// A large picture is decoded in two bands on two threads: every sampling that takes, sizes that
// end inside a coded row, and the kinds left to one pass come out as one pass makes them. Each is
// decoded a few times, since where the bands meet follows the threads' pace.
TEST(PictureDecoder, ALargeJpegComesOutAsOnePassMakesIt) {
  struct Case {
    const char* name;
    int w, h, format, sampling, flags;
  };
  const Case cases[] = {
      {"4:2:0", 2048, 1024, TJPF_RGB, TJSAMP_420, 0},
      {"4:2:2", 1024, 768, TJPF_RGB, TJSAMP_422, 0},
      {"4:4:4", 1024, 512, TJPF_RGB, TJSAMP_444, 0},
      {"grey", 1024, 768, TJPF_GRAY, TJSAMP_GRAY, 0},
      {"4:2:0, odd size", 1283, 1001, TJPF_RGB, TJSAMP_420, 0},
      {"4:2:0, narrow and tall", 200, 4001, TJPF_RGB, TJSAMP_420, 0},
      {"4:4:0, one pass", 1024, 768, TJPF_RGB, TJSAMP_440, 0},
      {"progressive, one pass", 1024, 768, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = jpeg(c.w, c.h, detailed(c.w, c.h, c.format == TJPF_GRAY ? 1 : 3, unsigned(c.w * c.h)), c.format,
                            c.sampling, c.flags);
    const Bytes expected = onePass(body, c.w, c.h);
    for (int i = 0; i < 3; ++i) {
      const auto t = PictureDecoder::decode(body);
      ASSERT_EQ(t->width(), c.w);
      ASSERT_EQ(t->height(), c.h);
      EXPECT_EQ(t->format(), TextureFormat::RGB24);
      EXPECT_EQ(firstDifferentRow(t->pixels(), expected, c.w), -1);
    }
  }
}

// Large pictures decoded on several threads at once, each split in two bands, and one decoded
// while every worker of the transfer pool is busy, so that its lower band is never taken up (the
// caller decodes it all, and the late job later finds nothing to do): all come out whole.
TEST(PictureDecoderThreads, LargePicturesDecodeWholeAtOnceAndWhileThePoolIsBusy) {
  const int w = 1536, h = 1024;
  const Bytes a = jpeg(w, h, detailed(w, h, 3, 1), TJPF_RGB, TJSAMP_420);
  const Bytes b = jpeg(w, h, detailed(w, h, 3, 2), TJPF_RGB, TJSAMP_422);
  const Bytes expectedA = onePass(a, w, h), expectedB = onePass(b, w, h);
  std::atomic<int> whole{0};
  std::vector<std::thread> decoders;
  for (int i = 0; i < 4; ++i)
    decoders.emplace_back([&, i] {
      const bool first = i % 2 == 0;
      const auto t = PictureDecoder::decode(first ? a : b);
      if (firstDifferentRow(t->pixels(), first ? expectedA : expectedB, w) == -1) ++whole;
    });
  for (auto& d : decoders) d.join();
  EXPECT_EQ(whole.load(), 4);

  auto& pool = qm::ThreadPool::shared();
  std::atomic<size_t> busy{0};
  std::atomic<bool> release{false};
  for (size_t i = 0; i < pool.maxThreads(); ++i)
    pool.post([&] {
      ++busy;
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  {
    // Lets the blocked workers go however this block is left, so a failure cannot hang the pool.
    struct Release {
      std::atomic<bool>& flag;
      ~Release() { flag = true; }
    } releaseOnExit{release};
    ASSERT_TRUE(qmtest::waitFor([&] { return busy.load() == pool.maxThreads(); }))
        << busy.load() << " of " << pool.maxThreads() << " workers started";
    const auto t = PictureDecoder::decode(a);
    EXPECT_EQ(firstDifferentRow(t->pixels(), expectedA, w), -1);
  }
  EXPECT_TRUE(qmtest::waitFor([&] { return pool.pending() == 0; })) << pool.pending() << " jobs still queued";
}

// Reused memory is not cleared before decoding, so a damaged stream the decoder still shows must
// not keep bytes another picture left: decoded over two different leftovers it comes out the same.
TEST(PictureDecoder, ADamagedPictureShowsNothingAnEarlierPictureLeft) {
  const int w = 1024, h = 512;
  Bytes noiseA(size_t{w} * h * 3), noiseB(size_t{w} * h * 3), grey(size_t{w} * h * 3, 128);
  for (size_t i = 0; i < noiseA.size(); ++i) {
    noiseA[i] = static_cast<uint8_t>(i * 131 + i / 7);
    noiseB[i] = static_cast<uint8_t>(i * 29 + i / 3);
  }
  const Bytes a = jpeg(w, h, noiseA), b = jpeg(w, h, noiseB), whole = jpeg(w, h, grey);
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3));
  // Cut in the rows a second thread decodes, after the first thread's rows have come out clean.
  Bytes cutLate(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 9 / 10));
  Bytes scrambled = whole;
  for (size_t i = scrambled.size() / 3; i < scrambled.size() / 3 + 64; ++i) scrambled[i] = static_cast<uint8_t>(i * 37);
  // A progressive picture with damaged data in its first scan (a warning) and a bogus Huffman
  // table further on: TurboJPEG stops before writing a single row and still reports a warning.
  Bytes stopped = jpeg(w, h, noiseA, TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE);
  {
    const auto marker = [&](size_t from, uint8_t code) {
      for (size_t i = from; i + 1 < stopped.size(); ++i)
        if (stopped[i] == 0xFF && stopped[i + 1] == code) return i;
      return stopped.size();
    };
    const size_t scan = marker(2, 0xDA), table = marker(scan + 2, 0xC4);
    ASSERT_LT(table + 21, stopped.size());
    for (size_t i = scan + 40; i < scan + 60; ++i)
      stopped[i] = static_cast<uint8_t>(i * 37) == 0xFF ? 0 : static_cast<uint8_t>(i * 37);
    std::fill(stopped.begin() + static_cast<long>(table) + 5, stopped.begin() + static_cast<long>(table) + 21, 0x7F);
  }
  for (const Bytes* damaged : {&cut, &cutLate, &scrambled, &stopped}) {
    auto decodeAfter = [&](const Bytes& earlier) {
      PictureDecoder::decode(earlier); // its pixels go back for reuse
      auto t = PictureDecoder::decode(*damaged);
      EXPECT_EQ(t->width(), w);
      return t->pixels();
    };
    const qm::PixelBytes afterA = decodeAfter(a);
    EXPECT_EQ(decodeAfter(b), afterA);
  }
}

TEST(PictureDecoder, PixelLimitIsASettingAndTheStrictCheckNamesTheFault) {
  Bytes noise(64 * 32 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 % 251);
  const Bytes picture = jpeg(64, 32, noise);
  EXPECT_TRUE(PictureDecoder::checkJpeg(picture.data(), picture.size()).ok());
  Bytes cut(picture.begin(), picture.begin() + static_cast<long>(picture.size() / 2));
  EXPECT_THAT(PictureDecoder::checkJpeg(cut.data(), cut.size()).error(), testing::HasSubstr("damaged JPEG data"));
  const Bytes bomb = claimingJpeg(16384);
  EXPECT_THAT(PictureDecoder::checkJpeg(bomb.data(), bomb.size()).error(),
              testing::HasSubstr("16384x16384 is over the limit of 33554432 pixels"));

  PictureDecoder::setMaxPixels(64 * 32 - 1);
  EXPECT_THAT(PictureDecoder::checkJpeg(picture.data(), picture.size()).error(), testing::HasSubstr("over the limit"));
  expectPlaceholder(*PictureDecoder::decode(picture));
  PictureDecoder::setMaxPixels(PictureDecoder::kDefaultMaxPixels);
  EXPECT_EQ(PictureDecoder::decode(picture)->width(), 64);
}

} // namespace

namespace {

// The decoding check and the layout check (for bytes a digest has proven) on the same bodies:
// both pass whole pictures of every kind and refuse what is cut, past the limits or no JPEG;
// only the decode sees damage inside the coded data.
TEST(PictureDecoder, TheLayoutCheckAgreesWithTheDecodeExceptInsideCodedData) {
  const int w = 256, h = 128;
  const Bytes noise = detailed(w, h, 3, 7);
  Bytes grey(size_t{w} * h, 90);
  const Bytes progressive = jpeg(w, h, noise, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE);
  const Bytes whole = jpeg(w, h, noise, TJPF_RGB, TJSAMP_420);
  auto firstMarker = [&](uint8_t code) {
    for (size_t i = 2; i + 1 < whole.size(); ++i)
      if (whole[i] == 0xFF && whole[i + 1] == code) return i;
    return whole.size();
  };
  Bytes scrambled = whole;
  for (size_t i = whole.size() / 2; i < whole.size() / 2 + 64; ++i)
    scrambled[i] = static_cast<uint8_t>(i * 37) == 0xFF ? 0x12 : static_cast<uint8_t>(i * 37);
  Bytes noEnd(whole.begin(), whole.end() - 2);
  Bytes headerCut(whole.begin(), whole.begin() + static_cast<long>(firstMarker(0xDA)) + 4);
  Bytes junk = whole;
  junk[firstMarker(0xC4)] = 0x42; // a table's marker byte overwritten: no marker where one must be
  const struct {
    const char* what;
    Bytes body;
    bool decodes, laidOut;
  } cases[] = {
      {"baseline 4:2:0", whole, true, true},
      {"4:4:4", jpeg(w, h, noise), true, true},
      {"grey", jpeg(w, h, grey, TJPF_GRAY, TJSAMP_GRAY), true, true},
      {"progressive", progressive, true, true},
      {"damaged coded data", scrambled, false, true},
      {"no end marker", noEnd, false, false},
      {"cut in half", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)), false, false},
      {"cut in the scan header", headerCut, false, false},
      {"no marker between segments", junk, false, false},
      {"header past the limit", claimingJpeg(16384), false, false},
      {"not a JPEG", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = PictureDecoder::checkJpeg(c.body.data(), c.body.size());
    const auto laidOut = PictureDecoder::checkJpegStructure(c.body.data(), c.body.size());
    EXPECT_EQ(decoded.ok(), c.decodes) << decoded.error();
    EXPECT_EQ(laidOut.ok(), c.laidOut) << laidOut.error();
  }
  EXPECT_THAT(PictureDecoder::checkJpegStructure(cases[9].body.data(), cases[9].body.size()).error(),
              testing::HasSubstr("16384x16384 is over the limit of 33554432 pixels"));
}

} // namespace

namespace {

// `px` (channels 1 or 3) coded by libjpeg with luma sampled h x v against chroma, and a restart
// marker every `interval` MCUs, or every MCU row when 0.
Bytes restartJpeg(int w, int h, const Bytes& px, int channels, int hSamp, int vSamp, unsigned interval) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = channels;
  c.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  c.comp_info[0].h_samp_factor = hSamp;
  c.comp_info[0].v_samp_factor = vSamp;
  if (interval != 0) c.restart_interval = interval;
  else c.restart_in_rows = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(px.data()) + size_t{c.next_scanline} * size_t(w) * size_t(channels);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes result(out, out + size);
  std::free(out);
  return result;
}

// Offsets of the code bytes of the restart markers in a JPEG.
std::vector<size_t> restartMarkers(const Bytes& body) {
  std::vector<size_t> found;
  for (size_t i = 0; i + 1 < body.size(); ++i)
    if (body[i] == 0xFF && body[i + 1] >= 0xD0 && body[i + 1] <= 0xD7) found.push_back(i + 1);
  return found;
}

// What PictureDecoder::decode shows for a damaged JPEG: TurboJPEG's one pass over zeroed memory
// (empty when it gives the placeholder).
Bytes onePassOfDamaged(const Bytes& body, int w, int h) {
  tjhandle tj = tjInitDecompress();
  Bytes rgb(size_t(w) * size_t(h) * 3, 0);
  const int rc = tjDecompress2(tj, body.data(), body.size(), rgb.data(), w, 0, h, TJPF_RGB, 0);
  if (rc != 0 && tjGetErrorCode(tj) != TJERR_WARNING) rgb.clear();
  tjDestroy(tj);
  return rgb;
}

// A lower band entered at a restart marker gives the rows a one-pass decode gives, for every
// sampling, sizes that end inside an MCU, intervals of one MCU row, of several rows and of a few
// MCUs (rows begin an interval only now and then), and at every kind of split: the first, one
// whose restart markers need renumbering, one whose do not, and the last. It writes no row above
// its split. The whole picture decodes as one pass makes it too, also where no row begins an
// interval (so no split at a marker is possible).
TEST(PictureDecoder, ABandFromARestartMarkerComesOutAsOnePassMakesIt) {
  struct Case {
    const char* name;
    int w, h, channels, hSamp, vSamp;
    unsigned interval; // MCUs; 0 for one MCU row
    int rowsApart;     // pixel rows between splits; 0 when there is none
  };
  const Case cases[] = {
      {"4:2:0, a row each", 2048, 1024, 3, 2, 2, 0, 16},
      {"4:2:2, odd size, a row each", 1283, 1001, 3, 2, 1, 0, 8},
      {"4:4:4, every three MCUs", 1024, 520, 3, 1, 1, 3, 24},
      {"grey, every two rows", 1000, 700, 1, 1, 1, 250, 16},
      {"4:2:0, narrow and tall", 200, 4001, 3, 2, 2, 0, 16},
      {"4:2:0, no row begins an interval", 1024, 1024, 3, 2, 2, 7 * 64 + 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = restartJpeg(c.w, c.h, detailed(c.w, c.h, c.channels, unsigned(c.w + c.h)), c.channels, c.hSamp,
                                   c.vSamp, c.interval);
    const Bytes expected = onePass(body, c.w, c.h);
    const std::vector<int> splits = qm::JpegBandDecoder::restartSplits(body.data(), body.size());
    if (c.rowsApart == 0) {
      EXPECT_TRUE(splits.empty());
    } else {
      ASSERT_GE(splits.size(), 10u);
      for (size_t i = 0; i < splits.size(); ++i) EXPECT_EQ(splits[i], splits[0] + c.rowsApart * static_cast<int>(i));
      EXPECT_GT(splits.back(), c.h - 2 * c.rowsApart);
      const size_t stride = size_t(c.w) * 3;
      for (size_t pick : {size_t{0}, size_t{4}, size_t{7}, splits.size() / 2, splits.size() - 1}) {
        const int split = splits[pick];
        SCOPED_TRACE("split at row " + std::to_string(split));
        Bytes out(expected.size(), 0xA5);
        ASSERT_TRUE(qm::JpegBandDecoder::decodeFrom(body.data(), body.size(), c.w, c.h, split, out.data()));
        const auto from = static_cast<long>(size_t(split) * stride);
        EXPECT_TRUE(std::all_of(out.begin(), out.begin() + from, [](uint8_t b) { return b == 0xA5; }));
        const auto [at, _] = std::mismatch(out.begin() + from, out.end(), expected.begin() + from);
        EXPECT_EQ(at, out.end()) << "first different row " << (at - out.begin()) / static_cast<long>(stride);
      }
      Bytes out(expected.size());
      EXPECT_FALSE(qm::JpegBandDecoder::decodeFrom(body.data(), body.size(), c.w, c.h, splits[0] + 1, out.data()));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(firstDifferentRow(PictureDecoder::decode(body)->pixels(), expected, c.w), -1);
  }
}

// Damage below the upper band: coded bytes missing just after a restart marker, a marker out of
// sequence, the stream cut after a marker. The band from that marker fails rather than give
// wrong rows, the picture comes out as the one-pass decoder shows the damaged stream (its rows
// to the damage, black after), and the strict check names the damage.
TEST(PictureDecoder, DamageAfterARestartMarkerIsShownAsOnePassShowsIt) {
  const int w = 2048, h = 1024;
  const Bytes whole = restartJpeg(w, h, detailed(w, h, 3, 11), 3, 2, 2, 0);
  const std::vector<size_t> markers = restartMarkers(whole);
  ASSERT_EQ(markers.size(), 63u); // 64 rows of MCUs
  const size_t at = markers[45];  // the marker before MCU row 46
  // Coded bytes missing: the decoder meets the next marker before the interval's last MCU.
  Bytes shortened = whole;
  shortened.erase(shortened.begin() + static_cast<long>(at) + 9, shortened.begin() + static_cast<long>(at) + 109);
  Bytes outOfSequence = whole;
  outOfSequence[at] = static_cast<uint8_t>(0xD0 + (45 + 3) % 8);
  const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(at) + 200);
  const struct {
    const char* name;
    const Bytes& body;
    bool splits; // the layout still offers splits at markers
  } cases[] = {{"bytes missing after a marker", shortened, true},
               {"a marker out of sequence", outOfSequence, false},
               {"cut after a marker", cut, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> splits = qm::JpegBandDecoder::restartSplits(c.body.data(), c.body.size());
    EXPECT_EQ(!splits.empty(), c.splits);
    if (c.splits) {
      Bytes out(size_t{w} * h * 3);
      EXPECT_TRUE(qm::JpegBandDecoder::decodeFrom(c.body.data(), c.body.size(), w, h, 48 * 16, out.data()));
      EXPECT_FALSE(qm::JpegBandDecoder::decodeFrom(c.body.data(), c.body.size(), w, h, 46 * 16, out.data()));
    }
    const Bytes expected = onePassOfDamaged(c.body, w, h);
    for (int i = 0; i < 3; ++i) {
      const auto t = PictureDecoder::decode(c.body);
      if (expected.empty()) expectPlaceholder(*t);
      else EXPECT_EQ(firstDifferentRow(t->pixels(), expected, w), -1);
    }
    EXPECT_THAT(PictureDecoder::checkJpeg(c.body.data(), c.body.size()).error(),
                testing::HasSubstr("damaged JPEG data"));
  }
  EXPECT_TRUE(PictureDecoder::checkJpeg(whole.data(), whole.size()).ok());
  EXPECT_TRUE(PictureDecoder::checkJpegStructure(whole.data(), whole.size()).ok());
}

} // namespace
