// The response of one request attempt and the reader that fills it from a connection: status
// line, headers, and a sized or chunked body kept in memory or streamed into a file.
// Threading: the worker reading the response owns status, message, bytes and headers; read them
// from another thread only after the request is done. cancelDownload is atomic (any thread sets
// it, the reader looks once per buffer); the chunk list has its own lock so TakeChunk may run
// on another thread while a chunked body arrives.
#pragma once

#include "media/header_map.h"
#include "platform/net/buffered_reader.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace HTTP {

class Response {
public:
  using Bytes = std::vector<unsigned char>;
  using Progress = std::function<void(int32_t)>;

  // Outside input may not make the reader hold more than this per line and per header block.
  static constexpr size_t maxLineLength = 64 * 1024;
  static constexpr size_t maxHeaderBlock = 256 * 1024;
  static constexpr size_t maxChunkSizeDigits = 16;
  // Sized bodies streamed to a file move through one buffer of this size.
  static constexpr size_t streamBufferSize = 512 * 1024;

  int32_t status = 200;
  std::string message = "OK";
  std::optional<Bytes> bytes;
  std::atomic<bool> cancelDownload{false};
  HeaderMap headers;
  // A body longer than this (0: no limit) fails the read before the extra bytes are kept.
  int64_t maximumBodyBytes = 0;
  // Bytes of the object the destination already holds (a resumed transfer); percentages count
  // them, so they are of the whole object.
  int64_t bodyOffset = 0;
  // Called by the streamed reader once the status line and headers are in, before the body;
  // it may throw to refuse the answer, or set bodyOffset.
  std::function<void()> headRead;
  // Cleared by headRead when the body is not the object's (a resumed file that is whole
  // already): the streamed reader then leaves it unread, writes nothing and reports 100.
  bool readBody = true;

  // The body as UTF-8 text; empty when it was streamed to a file.
  std::string Text() const;
  // Asset bundles are not made from HTTP responses; always throws std::logic_error.
  [[noreturn]] void Asset() const;

  void AddHeader(std::string_view name, std::string_view value) { headers.add(name, value); }
  std::vector<std::string>& GetHeaders(std::string_view name) { return headers.values(name); }
  // The LAST value stored under the name (a repeated Content-Length counts by its last value).
  std::string GetHeader(std::string_view name) const { return headers.last(name); }

  // One line up to LF, ASCII (bytes above 127 become '?'), trimmed. Throws HTTPException when
  // the stream ends first or the line passes maxLineLength.
  static std::string ReadLine(qm::BufferedReader& stream);
  // A "name: value" header line; nothing for an empty line or a line without ':'.
  static std::optional<std::pair<std::string, std::string>> ReadKeyValue(qm::BufferedReader& stream);

  // Reads status line, headers and the body into `bytes`.
  void ReadFromStream(qm::BufferedReader& inputStream);
  // Reads status line, headers and streams the body into outputStream, reporting percentages.
  void ReadFromStream(qm::BufferedReader& inputStream, std::ostream& outputStream, const Progress& progress);

  // How the body is delimited, one reading for every user of the response: chunked when
  // "transfer-encoding" lists chunked last (names in any case, blanks and commas as the
  // protocol allows). Throws HTTPException for a transfer coding this client cannot undo
  // (gzip, chunked not last, ...), since its bytes would not be the object.
  bool isChunked() const;
  // The body length announced by "content-length"; nothing when absent or not a number.
  // Throws HTTPException when the header gives two different lengths.
  std::optional<int64_t> contentLength() const;

  // Removes and returns the first chunk of a chunked body, or nothing.
  std::optional<Bytes> TakeChunk();
  // Whether a chunked body has started (the chunk list exists), and how many chunks it holds.
  bool hasChunks() const;
  size_t chunkCount() const;

private:
  void readHead(qm::BufferedReader& in);
  void readHeaderBlock(qm::BufferedReader& in, const char* what);
  // Throws when `more` bytes after the first `position` would pass maximumBodyBytes.
  void checkLimit(uint64_t position, uint64_t more) const;
  void startChunks();
  void appendChunk(Bytes chunk);
  void readChunkedInMemory(qm::BufferedReader& in);
  void readSizedInMemory(qm::BufferedReader& in);
  void streamChunked(qm::BufferedReader& in, std::ostream& out, const Progress& progress);
  void streamSized(qm::BufferedReader& in, std::ostream& out, const Progress& progress);

  mutable std::mutex chunkLock_;
  std::optional<std::deque<Bytes>> chunks_;
};

} // namespace HTTP
