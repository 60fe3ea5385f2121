// The places where a baseline JPEG's coded data can be entered part way down, without reading the
// coded data above: rows of MCUs that begin a restart interval. The index reads the stream's layout
// (its frame, restart interval, one scan of all components, then every restart marker up to the
// end of the picture) and lists those rows. A decoder is then given, in place of the whole stream,
// the picture's own headers with the frame's height cut to the rows from that MCU row down,
// followed by the coded data from its restart marker on; the restart markers after it are
// renumbered on the way, as if that interval were the first. Such a decoder produces those rows as
// a decode of the whole picture does, except where a row's upsampling looks at the row above
// (4:2:0), which is why callers enter one MCU row above the first row they keep.
//
// A stream with no restart markers, with markers out of sequence or in a number that does not fit
// the frame, with more than one scan or any layout this reader does not follow gives an index
// without entries. Nothing is decoded here. One index serves one decoder at a time on one thread;
// the bytes must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct jpeg_decompress_struct;

namespace qm {

class JpegRestartIndex {
public:
  struct Entry {
    uint32_t mcuRow = 0;   // the first MCU row of an interval, never 0
    uint32_t interval = 0; // its interval's number, from 0 at the top
    size_t offset = 0;     // its first coded byte, just after the restart marker before it
  };

  JpegRestartIndex(const uint8_t* data, size_t size);
  ~JpegRestartIndex();
  JpegRestartIndex(const JpegRestartIndex&) = delete;
  JpegRestartIndex& operator=(const JpegRestartIndex&) = delete;

  // Entries by MCU row, top to bottom; empty when the stream cannot be entered part way down.
  const std::vector<Entry>& entries() const { return entries_; }
  // Pixel rows in one MCU row (8 or 16) and MCU rows in the picture; 0 when there are no entries.
  uint32_t mcuHeight() const { return mcuHeight_; }
  uint32_t mcuRows() const { return mcuRows_; }
  // Bytes of coded data above the entry (its offset less the coded data's start), and in all.
  size_t codedBefore(const Entry& entry) const { return entry.offset - codedStart_; }
  size_t codedSize() const { return codedEnd_ - codedStart_; }

  // Makes `c`, created and not yet given a source, read the picture from `entry` down, as said
  // above. What the source needs is kept in this index until the next call or its end. A stream
  // that runs out is ended as jpeg_mem_src ends it, with libjpeg's warning.
  void readFrom(jpeg_decompress_struct& c, const Entry& entry);

private:
  struct Source;

  const uint8_t* data_;
  size_t size_;
  size_t frameAt_ = 0;    // the frame header's height field
  size_t codedStart_ = 0; // the first coded byte, just after the scan header
  size_t codedEnd_ = 0;   // the marker that ends the scan (the end of the picture), or the end
  uint32_t height_ = 0;
  uint32_t mcuHeight_ = 0;
  uint32_t mcuRows_ = 0;
  std::vector<size_t> codes_; // the code byte of each restart marker, in order
  std::vector<Entry> entries_;
  std::unique_ptr<Source> source_;
};

} // namespace qm
