#include "platform/net/jpeg_band_decoder.h"

#include "platform/core/thread_pool.h"
#include "platform/net/jpeg_restart_index.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <memory>
#include <mutex>
#include <vector>

#include <jpeglib.h>

namespace qm {

namespace {

// Where the worker first skips to, as a share of the rows: below the split of any picture (a
// smooth one splits near 0.6), so that from there it only ever skips further.
constexpr double kFirstSkip = 0.5;
constexpr JDIMENSION kRowsPerRead = 8;

using Clock = std::chrono::steady_clock;

struct Bands {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint8_t* out = nullptr;
  JDIMENSION width = 0;
  JDIMENSION height = 0;
  JDIMENSION group = 0; // rows coded together (an iMCU row); the bands meet on a multiple of it
  Clock::time_point upperStart;
  std::atomic<bool> failed{false}; // either band met a warning or an error: the other stops early
  std::mutex mutex;
  std::condition_variable lowerFinished;
  // With mutex:
  JDIMENSION upperAt = 0; // the upper band's decoder has taken the rows above this one
  JDIMENSION split = 0;   // first row of the lower band, once the worker has settled it
  bool closed = false;    // the upper band's decoder is done: a worker that has not settled stops
  bool workerStarted = false;
  bool workerDone = false;
  bool lowerOk = false;
};

// libjpeg reports errors by calling error_exit, which must not return: it jumps back out of the
// decoder. Warnings (a damaged or cut stream) end the decode the same way, since the caller's
// usual decoder decides how such a stream is shown. Nothing is printed.
struct Trap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr c) { std::longjmp(reinterpret_cast<Trap*>(c->err)->jump, 1); }

void onMessage(j_common_ptr c, int level) {
  if (level < 0) leave(c);
}

void prepare(jpeg_decompress_struct& c, Trap& trap) {
  c.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = leave;
  trap.manager.emit_message = onMessage;
}

// The rows coded together, or 0 when the picture is not one decoded in bands. After
// jpeg_read_header.
JDIMENSION bandGroup(const jpeg_decompress_struct& c, int width, int height) {
  if (c.progressive_mode || c.arith_code || c.image_width != static_cast<JDIMENSION>(width) ||
      c.image_height != static_cast<JDIMENSION>(height))
    return 0;
  const jpeg_component_info* comp = c.comp_info;
  if (c.num_components == 1) {
    if (c.jpeg_color_space != JCS_GRAYSCALE || comp[0].h_samp_factor != 1 || comp[0].v_samp_factor != 1) return 0;
  } else if (c.num_components == 3 && c.jpeg_color_space == JCS_YCbCr) {
    for (int i = 1; i < 3; ++i)
      if (comp[i].h_samp_factor != 1 || comp[i].v_samp_factor != 1) return 0;
    const int h = comp[0].h_samp_factor, v = comp[0].v_samp_factor;
    if (!((h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2))) return 0; // 4:4:4, 4:2:2, 4:2:0
  } else {
    return 0;
  }
  const auto group = static_cast<JDIMENSION>(c.max_v_samp_factor * DCTSIZE);
  // Room for the worker's first skip and a lower band below it.
  return c.image_height >= 8 * group ? group : 0;
}

JDIMENSION headerGroup(const uint8_t* data, size_t size, int width, int height) {
  jpeg_decompress_struct c{};
  Trap trap;
  prepare(c, trap);
  volatile JDIMENSION group = 0;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
    jpeg_read_header(&c, TRUE);
    group = bandGroup(c, width, height);
  }
  jpeg_destroy_decompress(&c);
  return group;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The worker's decoder has read through the rows above `at`, which took `skipSeconds`. Settles
// where the lower band starts, so that both bands end together: the upper band's decoder goes on
// at the pace it has kept so far, and this one decodes at that pace too once it has skipped there
// (skipping runs at the pace it has kept). 0 when the upper band is too near for a split to pay.
JDIMENSION settleSplit(Bands& b, JDIMENSION at, double skipSeconds) {
  std::lock_guard lock(b.mutex);
  if (b.closed) return 0;
  const double upperSeconds = since(b.upperStart);
  const double u = b.upperAt, h = b.height, s0 = at;
  // The upper pace in rows a second over the skipping pace: the share of decoding a row that
  // reading through it costs.
  double ratio = (u / std::max(upperSeconds, 1e-6)) / (s0 / std::max(skipSeconds, 1e-6));
  ratio = std::clamp(ratio, 0.0, 0.95);
  // Rows left at once for each: (split - at) skipped then (h - split) decoded here, against
  // (split - u) decoded above; equal when split = (h + u - ratio * at) / (2 - ratio).
  const double best = std::max(s0, (h + u - ratio * s0) / (2.0 - ratio));
  const JDIMENSION split = (static_cast<JDIMENSION>(best) + b.group - 1) / b.group * b.group;
  // Not when the upper band would reach it before this decoder could, nor for a sliver.
  if (split >= b.height - b.group || split <= b.upperAt + 2 * b.group) return 0;
  b.split = split;
  return split;
}

// The worker's part: the rows from the split to the end, once it has settled the split.
bool readLower(Bands& b, jpeg_decompress_struct& c) {
  const auto first = static_cast<JDIMENSION>(b.height * kFirstSkip) / b.group * b.group;
  const auto start = Clock::now();
  if (jpeg_skip_scanlines(&c, first) != first) return false;
  const JDIMENSION split = settleSplit(b, first, since(start));
  if (split == 0) return true; // the upper band's decoder does it all
  if (jpeg_skip_scanlines(&c, split - first) != split - first) return false;
  const size_t stride = size_t{b.width} * 3;
  while (c.output_scanline < b.height && !b.failed.load(std::memory_order_relaxed)) {
    JSAMPROW rows[kRowsPerRead];
    const JDIMENSION count = std::min(kRowsPerRead, b.height - c.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = b.out + (c.output_scanline + i) * stride;
    if (jpeg_read_scanlines(&c, rows, count) == 0) return false;
  }
  if (c.output_scanline != b.height) return false;
  // The end of the stream is read too, as a one-pass decode does, so that what follows the last
  // row is checked the same way.
  jpeg_finish_decompress(&c);
  return true;
}

// The calling thread's part: from the top down to the split, or to the end when none is settled.
bool readUpper(Bands& b, jpeg_decompress_struct& c) {
  const size_t stride = size_t{b.width} * 3;
  JDIMENSION end = b.height;
  while (c.output_scanline < end && !b.failed.load(std::memory_order_relaxed)) {
    JDIMENSION count = 0;
    {
      std::lock_guard lock(b.mutex);
      if (b.split != 0) end = b.split;
      count = std::min(kRowsPerRead, end - c.output_scanline);
      b.upperAt = c.output_scanline + count;
    }
    JSAMPROW rows[kRowsPerRead];
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = b.out + (c.output_scanline + i) * stride;
    if (count > 0 && jpeg_read_scanlines(&c, rows, count) == 0) return false;
  }
  if (c.output_scanline != end) return false;
  if (end == b.height) jpeg_finish_decompress(&c);
  return true;
}

bool decodeBand(Bands& b, bool upper) {
  jpeg_decompress_struct c{};
  Trap trap;
  prepare(c, trap);
  volatile bool ok = false;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, b.data, static_cast<unsigned long>(b.size));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_RGB;
    jpeg_start_decompress(&c);
    if (c.output_width == b.width && c.output_height == b.height && c.output_components == 3)
      ok = upper ? readUpper(b, c) : readLower(b, c);
  }
  jpeg_destroy_decompress(&c);
  if (!ok) b.failed.store(true, std::memory_order_relaxed);
  return ok && !b.failed.load(std::memory_order_relaxed);
}

// Decoding work in bytes of coded data: a stretch of rows costs its coded bytes and kPixelCost for
// each pixel (transform, upsampling, colour conversion). A 4096x2048 picture decodes in about 9 ms
// and 7.7 ms more for each MiB of coded data.
constexpr double kPixelCost = 0.15;

using Entry = JpegRestartIndex::Entry;

// MCU rows a band entered at a restart marker decodes above its first row and drops: one where a
// row's colours are upsampled from the row above too (chroma of half height), else none.
uint32_t overlap(const JpegRestartIndex& index) { return index.mcuHeight() > DCTSIZE ? 1 : 0; }

// The coded bytes above MCU row `row` (a fraction inside a row), from the entries around it.
double codedAbove(const JpegRestartIndex& index, double row) {
  const auto& entries = index.entries();
  const auto next = std::upper_bound(entries.begin(), entries.end(), row,
                                     [](double r, const Entry& e) { return r < static_cast<double>(e.mcuRow); });
  double r0 = 0, b0 = 0, r1 = index.mcuRows(), b1 = static_cast<double>(index.codedSize());
  if (next != entries.begin()) {
    r0 = std::prev(next)->mcuRow;
    b0 = static_cast<double>(index.codedBefore(*std::prev(next)));
  }
  if (next != entries.end()) {
    r1 = next->mcuRow;
    b1 = static_cast<double>(index.codedBefore(*next));
  }
  return b0 + (b1 - b0) * (row - r0) / std::max(r1 - r0, 1.0);
}

// The worker's split for a stream with restart markers: the entry that lets both bands end
// soonest from where the upper band's decoder is now, by the work left to each. None when the
// upper band is done or too near the end for a split to pay.
const Entry* settleAtRestart(Bands& b, const JpegRestartIndex& index) {
  std::lock_guard lock(b.mutex);
  if (b.closed) return nullptr;
  const uint32_t height = index.mcuHeight(), rows = index.mcuRows(), extra = overlap(index);
  const double rowCost = kPixelCost * static_cast<double>(b.width) * height;
  auto cost = [&](double row) { return codedAbove(index, row) + rowCost * row; };
  const double done = cost(static_cast<double>(b.upperAt) / height), all = cost(rows);
  const Entry* best = nullptr;
  double soonest = all - done; // the upper band's decoder alone
  for (const Entry& e : index.entries()) {
    const uint32_t split = e.mcuRow + extra;
    if (split >= rows) break;
    // Rows the upper band's decoder has taken or is about to.
    if (split * height < b.upperAt + height) continue;
    // Above the split, and the MCU row below it that its last rows are upsampled from.
    const double upper = cost(std::min(split + extra, rows)) - done;
    const double lower = all - cost(e.mcuRow);
    if (std::max(upper, lower) < soonest) {
      soonest = std::max(upper, lower);
      best = &e;
    }
  }
  if (best) b.split = (best->mcuRow + extra) * height;
  return best;
}

// Decodes the rows from the entry's split to the bottom into `out` (the whole picture's rows),
// reading the coded data from the entry's restart marker on. Stops early when `stop` is set.
bool readFromEntry(JpegRestartIndex& index, const Entry& entry, JDIMENSION width, JDIMENSION height, uint8_t* out,
                   const std::atomic<bool>* stop) {
  jpeg_decompress_struct c{};
  Trap trap;
  prepare(c, trap);
  volatile bool ok = false;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_decompress(&c);
    index.readFrom(c, entry);
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_RGB;
    jpeg_start_decompress(&c);
    const JDIMENSION top = entry.mcuRow * index.mcuHeight(), dropped = overlap(index) * index.mcuHeight();
    if (c.output_width == width && c.output_height == height - top && c.output_components == 3 &&
        jpeg_skip_scanlines(&c, dropped) == dropped) {
      const size_t stride = size_t{width} * 3;
      while (c.output_scanline < c.output_height && !(stop && stop->load(std::memory_order_relaxed))) {
        JSAMPROW rows[kRowsPerRead];
        const JDIMENSION count = std::min(kRowsPerRead, c.output_height - c.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = out + (top + c.output_scanline + i) * stride;
        if (jpeg_read_scanlines(&c, rows, count) == 0) break;
      }
      if (c.output_scanline == c.output_height) {
        jpeg_finish_decompress(&c);
        ok = true;
      }
    }
  }
  jpeg_destroy_decompress(&c);
  return ok;
}

// The worker's part: the lower band from a restart marker when the stream has them, else reading
// through the upper band's coded data.
bool decodeLower(Bands& b) {
  JpegRestartIndex index(b.data, b.size);
  if (!index.entries().empty()) {
    const Entry* entry = settleAtRestart(b, index);
    if (!entry) return true; // the upper band's decoder does it all
    const bool ok = readFromEntry(index, *entry, b.width, b.height, b.out, &b.failed);
    if (!ok) b.failed.store(true, std::memory_order_relaxed);
    return ok;
  }
  {
    std::lock_guard lock(b.mutex);
    // Started late: skipping to a split would not pay, the caller decodes it all.
    if (b.upperAt > b.height / 8) return true;
  }
  return decodeBand(b, false);
}

} // namespace

std::vector<int> JpegBandDecoder::restartSplits(const uint8_t* data, size_t size) {
  JpegRestartIndex index(data, size);
  std::vector<int> splits;
  for (const Entry& e : index.entries())
    if (e.mcuRow + overlap(index) < index.mcuRows())
      splits.push_back(static_cast<int>((e.mcuRow + overlap(index)) * index.mcuHeight()));
  return splits;
}

bool JpegBandDecoder::decodeFrom(const uint8_t* data, size_t size, int width, int height, int split, uint8_t* out) {
  if (width <= 0 || height <= 0) return false;
  JpegRestartIndex index(data, size);
  for (const Entry& e : index.entries())
    if (static_cast<int64_t>(e.mcuRow + overlap(index)) * index.mcuHeight() == split)
      return readFromEntry(index, e, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height), out, nullptr);
  return false;
}

bool JpegBandDecoder::decode(const uint8_t* data, size_t size, int width, int height, uint8_t* out) {
  if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) < kMinPixels ||
      size > ULONG_MAX)
    return false;
  const JDIMENSION group = headerGroup(data, size, width, height);
  ThreadPool& pool = ThreadPool::shared();
  if (group == 0 || pool.stopped()) return false;

  auto bands = std::make_shared<Bands>();
  bands->data = data;
  bands->size = size;
  bands->out = out;
  bands->width = static_cast<JDIMENSION>(width);
  bands->height = static_cast<JDIMENSION>(height);
  bands->group = group;
  bands->upperStart = Clock::now();
  pool.post([bands] {
    {
      std::lock_guard lock(bands->mutex);
      if (bands->closed) return;
      bands->workerStarted = true;
    }
    const bool ok = decodeLower(*bands);
    std::lock_guard lock(bands->mutex);
    bands->lowerOk = ok;
    bands->workerDone = true;
    bands->lowerFinished.notify_one();
  });

  const bool upperOk = decodeBand(*bands, true);
  std::unique_lock lock(bands->mutex);
  bands->closed = true;
  // A started worker reads the caller's bytes until it ends, so it is waited for; one that has not
  // settled a split ends at its next look.
  if (bands->workerStarted) bands->lowerFinished.wait(lock, [&] { return bands->workerDone; });
  return upperOk && (bands->split == 0 || bands->lowerOk);
}

} // namespace qm
