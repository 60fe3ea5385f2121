#include "media/response.h"

#include "media/http_exception.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace HTTP {

namespace {

// The raw bytes of one line before its LF. `what` names the line in the error when the stream
// ends first or the line is too long.
std::string readRawLine(qm::BufferedReader& in, const char* what) {
  std::string line;
  for (;;) {
    size_t avail = in.fill();
    if (avail == 0) {
      throw HTTPException(std::string("Connection closed before the end of the ") + what);
    }
    const char* data = in.data();
    const void* lf = std::memchr(data, '\n', avail);
    size_t take = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) : avail;
    // Checked before the append, so the string never grows past the limit. A line of exactly 65536
    // bytes still passes, and the LF is not counted.
    if (line.size() + take > Response::maxLineLength) {
      throw HTTPException(std::string("The ") + what + " is longer than 64 KiB");
    }
    line.append(data, take);
    if (lf != nullptr) {
      // The extra byte is the LF, which is consumed but not returned. A CR in front of it stays in
      // the returned bytes.
      in.consume(take + 1);
      return line;
    }
    in.consume(take);
  }
}

// ASCII decoding as the wire format wants it: bytes above 127 are not characters.
std::string decodeAscii(std::string raw) {
  for (char& c : raw) {
    if (static_cast<unsigned char>(c) > 127) c = '?';
  }
  return HeaderMap::trim(raw);
}

std::string readLine(qm::BufferedReader& in, const char* what) { return decodeAscii(readRawLine(in, what)); }

std::optional<std::pair<std::string, std::string>> splitKeyValue(const std::string& line) {
  if (line.empty()) return std::nullopt;
  // Only the first colon separates, so "host: a:80" gives "host" and "a:80".
  size_t colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  return std::make_pair(HeaderMap::trim(std::string_view(line).substr(0, colon)),
                        HeaderMap::trim(std::string_view(line).substr(colon + 1)));
}

// A decimal number that fits its type; an optional sign as the usual integer parsers take it.
template <typename T> std::optional<T> parseDecimal(const std::string& text, bool allowNegative) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Rejects empty text as well as a lone sign.
  if (i == text.size()) return std::nullopt;
  if (negative && !allowNegative) return std::nullopt;
  // Accumulate negatively so the most negative value fits.
  T value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    T digit = static_cast<T>(c - '0');
    // Tests for overflow before it can happen. The division truncates towards zero, which gives
    // the smallest value that may still take this digit. For int32_t with value -214748364, digit
    // 8 gives the bound -214748364 and passes, ending at -2147483648, while digit 9 gives
    // -214748363 and is refused.
    if (value < (std::numeric_limits<T>::min() + digit) / 10) return std::nullopt;
    value = static_cast<T>(value * 10 - digit);
  }
  if (!negative) {
    // The lowest value has no positive counterpart: "-2147483648" fits int32_t, but "2147483648"
    // does not, and negating it would overflow.
    if (value == std::numeric_limits<T>::min()) return std::nullopt;
    value = static_cast<T>(-value);
  }
  return value;
}

// A "content-length" that is negative or too large for 64 bits is no length at all.
std::optional<int64_t> parseLength(const std::string& text) { return parseDecimal<int64_t>(text, false); }

uint64_t parseChunkSize(const std::string& line) {
  // Sixteen hex digits fill exactly 64 bits, so this length check is what keeps the multiplication
  // below from overflowing.
  if (line.size() > Response::maxChunkSizeDigits) {
    throw HTTPException("Chunk size \"" + line.substr(0, 32) + "...\" has more than 16 hex digits");
  }
  if (line.empty()) throw HTTPException("Bad chunk size \"\"");
  uint64_t size = 0;
  for (char c : line) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else throw HTTPException("Bad chunk size \"" + line + "\"");
    // For "1a3" the size goes 1, 26, 419.
    size = size * 16 + static_cast<uint64_t>(digit);
  }
  return size;
}

// round(n * 100 / total) in single precision, halves to even (the default rounding mode).
int32_t percent(uint64_t n, int64_t total) {
  // With a total of 200, n = 1 gives 0.5 and rounds to 0, while n = 3 gives 1.5 and rounds to 2.
  // The total must not be zero; callers pass at least 1.
  float p = std::nearbyint(static_cast<float>(n) * 100.0f / static_cast<float>(total));
  // Converting a float outside the range of int32_t is undefined, so large results are capped
  // first.
  if (p >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(p);
}

// Chunked progress is per byte and only on change. The value never falls as n grows, so the
// changes inside a block of bytes are found by bisection instead of one division per byte.
void reportChanges(uint64_t first, uint64_t count, int64_t total, int32_t& last, const Response::Progress& progress) {
  // Positions are zero-based byte offsets and count must be at least 1, or end would fall before
  // first. With total 200, last 0 and bytes 0 to 3, the percentages are 0, 0, 1, 2, so progress
  // receives 1 and then 2.
  const uint64_t end = first + count - 1;
  const int32_t pEnd = percent(end, total);
  // Since the value never falls, an unchanged value at the last byte means no change anywhere in
  // the block.
  if (pEnd == last) return;
  uint64_t cur = first;
  for (;;) {
    int32_t pc = percent(cur, total);
    if (pc != last) {
      last = pc;
      if (progress) progress(pc);
    }
    if (pc == pEnd) return;
    // The return above did not happen, so the value at end is greater than pc. That means cur lies
    // before end, the range is not empty, and the bisection is sure to find a change.
    uint64_t lo = cur + 1, hi = end; // first position whose value passes pc lies in [lo, hi]
    while (lo < hi) {
      uint64_t mid = lo + (hi - lo) / 2;
      if (percent(mid, total) > pc) hi = mid;
      else lo = mid + 1;
    }
    cur = lo;
  }
}

// A failed write names its cause ("No space left on device"), read from errno straight after it.
void writeOut(std::ostream& out, const char* data, size_t n) {
  errno = 0;
  out.write(data, static_cast<std::streamsize>(n));
  if (!out) {
    const int err = errno;
    throw std::system_error(err != 0 ? err : EIO, std::generic_category(), "Cannot write the body to the file");
  }
}

} // namespace

std::string Response::Text() const {
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

void Response::Asset() const { throw std::logic_error("This can't be done, yet."); }

std::string Response::ReadLine(qm::BufferedReader& stream) { return readLine(stream, "line"); }

std::optional<std::pair<std::string, std::string>> Response::ReadKeyValue(qm::BufferedReader& stream) {
  return splitKeyValue(ReadLine(stream));
}

void Response::readHeaderBlock(qm::BufferedReader& in, const char* what) {
  size_t blockBytes = 0;
  for (;;) {
    std::string raw = readRawLine(in, what);
    // Counts the raw line plus its LF, before trimming, so padding with blanks uses up the
    // allowance too.
    blockBytes += raw.size() + 1;
    if (blockBytes > maxHeaderBlock) throw HTTPException("The header block is larger than 256 KiB");
    auto kv = splitKeyValue(decodeAscii(std::move(raw)));
    if (!kv) return;
    // Fields are added to what is already there. The chunked readers rely on this when they read
    // the trailer through here, after the head's headers were stored.
    AddHeader(kv->first, kv->second);
  }
}

void Response::readHead(qm::BufferedReader& in) {
  const std::string line = readLine(in, "status line");
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    // Splits at each single space: "HTTP/1.1 404 Not Found" gives four pieces, the second is the
    // code, and the rest are joined again into "Not Found". Two spaces in a row give an empty
    // piece, so the joined message keeps its spacing.
    size_t space = line.find(' ', start);
    pieces.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (pieces.size() < 2) throw HTTPException("Bad status line \"" + line.substr(0, 200) + "\"");
  auto code = parseDecimal<int32_t>(pieces[1], true);
  if (!code) throw HTTPException("Bad Status Code");
  status = *code;
  message.clear();
  for (size_t i = 2; i < pieces.size(); ++i) {
    if (i > 2) message += ' ';
    message += pieces[i];
  }
  // Drops the headers of an earlier read. It is done here and not in readHeaderBlock, where it
  // would wipe the headers once the trailer is read.
  headers.clear();
  readHeaderBlock(in, "header line");
}

namespace {

// The comma-separated elements of every value of a header, trimmed, empty ones dropped.
std::vector<std::string> listElements(const HeaderMap& headers, std::string_view name) {
  std::vector<std::string> elements;
  const auto* values = headers.find(name);
  if (!values) return elements;
  for (const auto& value : *values) {
    size_t start = 0;
    for (;;) {
      const size_t comma = value.find(',', start);
      // Without a further comma the subtraction still gives a huge count, which substr cuts to the
      // end of the value.
      std::string element = HeaderMap::trim(std::string_view(value).substr(start, comma - start));
      if (!element.empty()) elements.push_back(std::move(element));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return elements;
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

bool Response::isChunked() const {
  const auto codings = listElements(headers, "transfer-encoding");
  if (codings.empty()) return false;
  // The first element decides: either it is "chunked" and the only one, or the call throws. So
  // "gzip, chunked" fails at gzip, and "chunked, gzip" fails at chunked because it is not last.
  for (size_t i = 0; i < codings.size(); ++i) {
    const std::string coding = lower(codings[i]);
    if (coding == "chunked" && i + 1 == codings.size()) return true;
    throw HTTPException("Transfer coding \"" + codings[i].substr(0, 100) + "\" is not supported");
  }
  return false;
}

std::optional<int64_t> Response::contentLength() const {
  const auto lengths = listElements(headers, "content-length");
  if (lengths.empty()) return std::nullopt;
  for (const auto& length : lengths) {
    // Compared as text, not as numbers: "5, 5" is accepted, but "5, 05" counts as a conflict.
    if (length != lengths.front()) {
      throw HTTPException("Conflicting Content-Length values \"" + lengths.front().substr(0, 30) + "\" and \"" +
                          length.substr(0, 30) + "\"");
    }
  }
  return parseLength(lengths.front());
}

void Response::checkLimit(uint64_t position, uint64_t more) const {
  // Compared against the room that is left, so no claimed size can wrap the sum to a small one.
  if (maximumBodyBytes <= 0) return;
  const uint64_t limit = static_cast<uint64_t>(maximumBodyBytes);
  if (position > limit || more > limit - position) {
    throw HTTPException("The body is larger than the limit of " + std::to_string(maximumBodyBytes) + " bytes");
  }
}

void Response::startChunks() {
  std::lock_guard lock(chunkLock_);
  chunks_.emplace();
}

void Response::appendChunk(Bytes chunk) {
  std::lock_guard lock(chunkLock_);
  // Dereferences the list without a test, so startChunks must have run first.
  chunks_->push_back(std::move(chunk));
}

std::optional<Response::Bytes> Response::TakeChunk() {
  std::lock_guard lock(chunkLock_);
  // Nothing means that no chunk is waiting now, not that the body is over. The end is marked by an
  // empty chunk, which the chunked readers append on the "0" line.
  if (!chunks_ || chunks_->empty()) return std::nullopt;
  Bytes chunk = std::move(chunks_->front());
  chunks_->pop_front();
  return chunk;
}

bool Response::hasChunks() const {
  std::lock_guard lock(chunkLock_);
  return chunks_.has_value();
}

size_t Response::chunkCount() const {
  std::lock_guard lock(chunkLock_);
  return chunks_ ? chunks_->size() : 0;
}

void Response::ReadFromStream(qm::BufferedReader& inputStream) {
  readHead(inputStream);
  if (isChunked()) readChunkedInMemory(inputStream);
  else readSizedInMemory(inputStream);
}

void Response::ReadFromStream(qm::BufferedReader& inputStream, std::ostream& outputStream, const Progress& progress) {
  readHead(inputStream);
  if (headRead) headRead();
  if (!readBody) {
    if (progress) progress(100);
    return;
  }
  if (isChunked()) streamChunked(inputStream, outputStream, progress);
  else streamSized(inputStream, outputStream, progress);
}

void Response::readChunkedInMemory(qm::BufferedReader& in) {
  startChunks();
  uint64_t body = 0;
  for (;;) {
    const std::string line = readLine(in, "chunk-size line");
    if (line == "0") {
      appendChunk({});
      readHeaderBlock(in, "trailer line");
      std::lock_guard lock(chunkLock_);
      Bytes all;
      size_t size = 0;
      for (const auto& c : *chunks_) size += c.size();
      all.reserve(size);
      for (const auto& c : *chunks_) all.insert(all.end(), c.begin(), c.end());
      bytes = std::move(all);
      return;
    }
    uint64_t remaining = parseChunkSize(line);
    checkLimit(body, remaining);
    body += remaining;
    Bytes chunk;
    // Grow with the bytes that arrive, never with the size the peer claims.
    chunk.reserve(static_cast<size_t>(std::min<uint64_t>(remaining, 64 * 1024)));
    while (remaining > 0) {
      size_t avail = in.fill();
      if (avail == 0) throw HTTPException("Connection closed inside chunk data");
      size_t take = static_cast<size_t>(std::min<uint64_t>(avail, remaining));
      chunk.insert(chunk.end(), in.data(), in.data() + take);
      in.consume(take);
      remaining -= take;
    }
    appendChunk(std::move(chunk));
    if (in.readByte() < 0 || in.readByte() < 0) {
      throw HTTPException("Connection closed before the line end after chunk data");
    }
  }
}

void Response::readSizedInMemory(qm::BufferedReader& in) {
  const int64_t length = contentLength().value_or(0);
  checkLimit(0, static_cast<uint64_t>(std::max<int64_t>(length, 0)));
  Bytes body;
  body.reserve(static_cast<size_t>(std::min<int64_t>(length, 1024 * 1024)));
  uint64_t remaining = static_cast<uint64_t>(length);
  while (remaining > 0) {
    size_t avail = in.fill();
    if (avail == 0) {
      throw HTTPException("Connection closed after " + std::to_string(body.size()) + " of " + std::to_string(length) +
                          " body bytes");
    }
    size_t take = static_cast<size_t>(std::min<uint64_t>(avail, remaining));
    body.insert(body.end(), in.data(), in.data() + take);
    in.consume(take);
    remaining -= take;
  }
  bytes = std::move(body);
}

void Response::streamChunked(qm::BufferedReader& in, std::ostream& out, const Progress& progress) {
  const int64_t total = contentLength().value_or(0);
  startChunks();
  uint64_t position = 0;
  int32_t last = 0;
  for (;;) {
    // A chunked body may never end; a cancel stops it between blocks like a sized one.
    if (cancelDownload.load()) throw HTTPException("Cancelled");
    const std::string line = readLine(in, "chunk-size line");
    if (line == "0") {
      appendChunk({});
      readHeaderBlock(in, "trailer line");
      if (progress) progress(100);
      return;
    }
    uint64_t remaining = parseChunkSize(line);
    checkLimit(position, remaining);
    while (remaining > 0) {
      if (cancelDownload.load()) throw HTTPException("Cancelled");
      size_t avail = in.fill();
      if (avail == 0) throw HTTPException("Connection closed inside chunk data");
      size_t take = static_cast<size_t>(std::min<uint64_t>(avail, remaining));
      writeOut(out, in.data(), take);
      if (total >= 1) reportChanges(position, take, total, last, progress);
      position += take;
      in.consume(take);
      remaining -= take;
    }
    if (in.readByte() < 0 || in.readByte() < 0) {
      throw HTTPException("Connection closed before the line end after chunk data");
    }
  }
}

void Response::streamSized(qm::BufferedReader& in, std::ostream& out, const Progress& progress) {
  auto length = contentLength();
  if (!length) qm::Log::error("No content-length header, cannot read body content");
  const int64_t total = length.value_or(0);
  checkLimit(0, static_cast<uint64_t>(std::max<int64_t>(total, 0)));
  std::unique_ptr<char[]> buffer(new char[streamBufferSize]);
  if (progress) progress(0);
  if (total > 0) {
    uint64_t written = 0;
    const uint64_t expected = static_cast<uint64_t>(total);
    do {
      // Never past the body: bytes after it are not part of this file.
      size_t want = static_cast<size_t>(std::min<uint64_t>(streamBufferSize, expected - written));
      size_t n = in.readSome(buffer.get(), want);
      // A cancel may close the connection under a waiting read; that is the cancel, not a cut.
      if (n == 0 && cancelDownload.load()) break;
      if (n == 0) {
        throw HTTPException("Connection closed after " + std::to_string(written) + " of " + std::to_string(total) +
                            " body bytes");
      }
      written += n;
      writeOut(out, buffer.get(), n);
      if (progress) progress(percent(written + static_cast<uint64_t>(bodyOffset), total + bodyOffset));
      if (cancelDownload.load()) break;
    } while (written < expected);
  }
  cancelDownload = false;
  qm::Log::info("out from while!");
}

} // namespace HTTP
