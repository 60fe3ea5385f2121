#include "platform/net/jpeg_restart_index.h"

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace qm {

namespace {

const JOCTET kEndOfPicture[2] = {0xFF, JPEG_EOI};

} // namespace

// What the decoder reads: the headers as cut for the entry, then the picture's coded data from the
// entry on, handed out up to each restart marker's code byte, which is given renumbered.
struct JpegRestartIndex::Source {
  struct Manager {
    jpeg_source_mgr manager; // first, so that the decoder's pointer leads back here
    Source* source;
  } link{};
  const JpegRestartIndex* index = nullptr;
  std::vector<uint8_t> headers;
  bool headersGiven = false;
  size_t next = 0;     // the next byte of the picture to hand out
  size_t marker = 0;   // the next restart marker to renumber; past the last when none are
  uint32_t first = 0;  // the entry's interval: its first marker becomes RST0
  JOCTET renumbered{}; // the code byte handed out last

  static Source& of(j_decompress_ptr c) { return *reinterpret_cast<Manager*>(c->src)->source; }

  static void init(j_decompress_ptr) {}
  static void term(j_decompress_ptr) {}

  static boolean fill(j_decompress_ptr c) {
    Source& s = of(c);
    jpeg_source_mgr& m = s.link.manager;
    const JpegRestartIndex& index = *s.index;
    if (!s.headersGiven) {
      s.headersGiven = true;
      m.next_input_byte = s.headers.data();
      m.bytes_in_buffer = s.headers.size();
    } else if (s.next >= index.size_) {
      WARNMS(c, JWRN_JPEG_EOF);
      m.next_input_byte = kEndOfPicture;
      m.bytes_in_buffer = sizeof kEndOfPicture;
    } else if (s.marker < index.codes_.size() && index.codes_[s.marker] == s.next) {
      s.renumbered = static_cast<JOCTET>(JPEG_RST0 + ((s.marker - s.first) & 7));
      m.next_input_byte = &s.renumbered;
      m.bytes_in_buffer = 1;
      ++s.next;
      ++s.marker;
    } else {
      const size_t end = s.marker < index.codes_.size() ? index.codes_[s.marker] : index.size_;
      m.next_input_byte = index.data_ + s.next;
      m.bytes_in_buffer = end - s.next;
      s.next = end;
    }
    return TRUE;
  }

  static void skip(j_decompress_ptr c, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& m = of(c).link.manager;
    auto left = static_cast<size_t>(count);
    while (left > m.bytes_in_buffer) {
      left -= m.bytes_in_buffer;
      fill(c);
    }
    m.next_input_byte += left;
    m.bytes_in_buffer -= left;
  }
};

JpegRestartIndex::JpegRestartIndex(const uint8_t* data, size_t size) : data_(data), size_(size) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return;
  auto at16 = [&](size_t i) { return static_cast<uint32_t>((data[i] << 8) | data[i + 1]); };
  // The headers, segment by segment, up to the scan's.
  uint32_t width = 0, interval = 0, maxH = 1, maxV = 1;
  unsigned components = 0;
  size_t i = 2;
  for (;;) {
    if (i >= size || data[i] != 0xFF) return;
    while (i < size && data[i] == 0xFF) ++i;
    if (i >= size) return;
    const unsigned code = data[i++];
    if (code == 0x00 || code == 0x01 || (code >= JPEG_RST0 && code <= JPEG_EOI) || size - i < 2) return;
    const size_t length = at16(i);
    if (length < 2 || length > size - i) return;
    const size_t body = i + 2, bodySize = length - 2;
    if (code == 0xC0 || code == 0xC1) { // a baseline or extended sequential Huffman frame
      if (height_ != 0 || bodySize < 6 || data[body] != 8) return;
      height_ = at16(body + 1);
      width = at16(body + 3);
      components = data[body + 5];
      if ((components != 1 && components != 3) || bodySize != 6 + 3 * size_t{components}) return;
      for (unsigned k = 0; k < components; ++k) {
        const uint32_t h = data[body + 7 + 3 * k] >> 4, v = data[body + 7 + 3 * k] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || (components == 1 && (h != 1 || v != 1))) return;
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
      }
      frameAt_ = body + 1;
    } else if (code >= 0xC2 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      return; // progressive, lossless, arithmetic-coded: entered only from the top
    } else if (code == 0xDD) {
      if (bodySize != 2) return;
      interval = at16(body);
    } else if (code == 0xDA) {
      if (height_ == 0 || bodySize < 1 || data[body] != components) return;
      codedStart_ = i + length;
      break;
    }
    i += length;
  }
  if (interval == 0 || width == 0 || height_ == 0) return;

  const uint32_t mcuWidth = 8 * maxH, mcuHeight = 8 * maxV;
  const uint64_t perRow = (width + mcuWidth - 1) / mcuWidth, rows = (height_ + mcuHeight - 1) / mcuHeight;
  const uint64_t intervals = (perRow * rows + interval - 1) / interval;
  // The coded data to the marker that ends it: every restart marker, in sequence, and no more of
  // them than the frame has intervals; then the end of the picture, so that this was the only scan.
  size_t p = codedStart_;
  bool ended = false;
  while (p < size) {
    const void* found = std::memchr(data + p, 0xFF, size - p);
    if (!found) break;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
    size_t q = at + 1;
    while (q < size && data[q] == 0xFF) ++q;
    if (q >= size) break;
    const unsigned code = data[q];
    p = q + 1;
    if (code == 0x00) continue; // a stuffed 0xFF
    if (code >= JPEG_RST0 && code <= JPEG_RST0 + 7) {
      if (code != JPEG_RST0 + (codes_.size() & 7) || codes_.size() + 1 >= intervals) {
        codes_.clear();
        return;
      }
      codes_.push_back(q);
      continue;
    }
    ended = code == JPEG_EOI;
    codedEnd_ = at;
    break;
  }
  if (!ended || codes_.size() + 1 != intervals) {
    codes_.clear();
    return;
  }
  mcuHeight_ = mcuHeight;
  mcuRows_ = static_cast<uint32_t>(rows);
  for (uint64_t row = 1; row < rows; ++row) {
    const uint64_t firstMcu = row * perRow;
    if (firstMcu % interval != 0) continue;
    const uint64_t k = firstMcu / interval;
    entries_.push_back({static_cast<uint32_t>(row), static_cast<uint32_t>(k), codes_[k - 1] + 1});
  }
}

JpegRestartIndex::~JpegRestartIndex() = default;

void JpegRestartIndex::readFrom(jpeg_decompress_struct& c, const Entry& entry) {
  source_ = std::make_unique<Source>();
  Source& s = *source_;
  s.index = this;
  s.headers.assign(data_, data_ + codedStart_);
  const uint32_t height = height_ - entry.mcuRow * mcuHeight_;
  s.headers[frameAt_] = static_cast<uint8_t>(height >> 8);
  s.headers[frameAt_ + 1] = static_cast<uint8_t>(height);
  s.next = entry.offset;
  s.first = entry.interval;
  // Numbered as the decoder expects already when the entry's number is a multiple of eight.
  s.marker = (entry.interval & 7) != 0 ? entry.interval : codes_.size();
  jpeg_source_mgr& m = s.link.manager;
  s.link.source = &s;
  m.init_source = Source::init;
  m.fill_input_buffer = Source::fill;
  m.skip_input_data = Source::skip;
  m.resync_to_restart = jpeg_resync_to_restart;
  m.term_source = Source::term;
  m.bytes_in_buffer = 0;
  m.next_input_byte = nullptr;
  c.src = &m;
}

} // namespace qm
