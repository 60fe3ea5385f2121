// The response reader fed byte-exact scripts: status lines, headers, sized and chunked bodies
// in memory and streamed, progress reports, cancel, and every limit and truncation.
#include "media/http_exception.h"
#include "media/response.h"
#include "platform/core/log.h"
#include "media/scripted_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

using HTTP::Response;
using qmtest::ScriptedSource;

// What one streamed read leaves behind: the bytes written to the output stream, and each value
// given to the progress callback in call order, repeats kept so that a test can count the calls.
struct Streamed {
  std::string file;
  std::vector<int32_t> progress;
};

// Reads one whole response through the overload without an output stream, which keeps the body in
// the response itself. The reader calls back into `source`, so both stay local here and only the
// filled response leaves. A read error passes through to the caller.
std::unique_ptr<Response> readInMemory(const std::vector<std::string>& pieces) {
  ScriptedSource source(pieces);
  auto reader = source.reader();
  auto r = std::make_unique<Response>();
  r->ReadFromStream(reader);
  return r;
}

// Takes the response from the caller so that a test can set `maximumBodyBytes` before the read and
// look at its fields afterwards. When the read throws, nothing is returned and the bytes written
// so far are lost with `out`.
Streamed readStreamed(Response& r, const std::vector<std::string>& pieces) {
  ScriptedSource source(pieces);
  auto reader = source.reader();
  std::ostringstream out;
  Streamed s;
  r.ReadFromStream(reader, out, [&](int32_t p) { s.progress.push_back(p); });
  s.file = out.str();
  return s;
}

// Turns a thrown error into text that can be compared. A call that succeeds gives "(no error)",
// which matches none of the expected messages, so a missing failure shows up as a mismatch.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ResponseReader, StatusLines) {
  struct Case {
    std::string line;
    int status;
    std::string message;
  } cases[] = {
      {"HTTP/1.1 200 OK", 200, "OK"},
      {"HTTP/1.1 204", 204, ""},
      {"HTTP/1.1 404 Not Found Here", 404, "Not Found Here"},
      {"  HTTP/1.0 500 Internal Server Error\r", 500, "Internal Server Error"},
  };
  for (const auto& c : cases) {
    // The line is ended by a bare "\n", and the last case brings its own "\r", so both line
    // endings are covered. The "\r\n" that follows is the blank line closing an empty header
    // block.
    auto r = readInMemory({c.line + "\n\r\n"});
    EXPECT_EQ(r->status, c.status) << c.line;
    EXPECT_EQ(r->message, c.message) << c.line;
  }
  // The middle character here is the letter O. The next line has two blanks, which leave an empty
  // field where the code belongs, and the one after holds a number too large for a 32-bit int. All
  // three must fail rather than yield a partial or truncated status.
  EXPECT_EQ(errorOf([] { readInMemory({"HTTP/1.1 2O0 OK\r\n\r\n"}); }), "Bad Status Code");
  EXPECT_EQ(errorOf([] { readInMemory({"HTTP/1.1  200 OK\r\n\r\n"}); }), "Bad Status Code");
  EXPECT_EQ(errorOf([] { readInMemory({"HTTP/1.1 99999999999 OK\r\n\r\n"}); }), "Bad Status Code");
  // With no blank there is no status field at all, which is a different error from an unreadable
  // one. Only part of the message is compared.
  EXPECT_NE(errorOf([] { readInMemory({"HTTP/1.1\r\n\r\n"}); }).find("Bad status line"), std::string::npos);
}

TEST(ResponseReader, HeadersAndSizedBodyInMemory) {
  // A repeated Content-Length of one value is one length; names are case- and blank-insensitive.
  auto r = readInMemory(
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n  CONTENT-length :  5, 5 \r\nX-A: 1\r\n", "x-a:2\r\n\r\nhelloEXTRA"});
  // Five bytes are taken and "EXTRA" stays unread. The cut between the two pieces falls between
  // header lines, so parsing must carry on across reads.
  EXPECT_EQ(r->Text(), "hello");
  // For a repeated header GetHeader gives the last value, as written apart from the outer blanks,
  // while GetHeaders gives all of them in order of arrival.
  EXPECT_EQ(r->GetHeader("content-length"), "5, 5");
  EXPECT_EQ(r->GetHeaders("X-A"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(r->GetHeader("x-a"), "2");
  EXPECT_FALSE(r->hasChunks());

  // A line without a colon ends the header block; what follows is body.
  r = readInMemory({"HTTP/1.1 200 OK\r\ncontent-length: 4\r\nnot a header\r\nbody\r\nx: y\r\n"});
  // The line without a colon is consumed, so the four body bytes start right after it. "x: y" lies
  // beyond them and must not turn up among the headers.
  EXPECT_EQ(r->Text(), "body");
  EXPECT_FALSE(r->headers.contains("x"));

  // Without a usable length the in-memory body is empty, silently.
  for (std::string length :
       {"", "content-length: abc\r\n", "content-length: -5\r\n", "content-length: 99999999999999999999\r\n"}) {
    r = readInMemory({"HTTP/1.1 200 OK\r\n" + length + "\r\nignored"});
    // An in-memory read sets `bytes` even when there is nothing to read. Streamed reads leave it
    // unset, so the two outcomes can be told apart.
    ASSERT_TRUE(r->bytes.has_value()) << length;
    EXPECT_TRUE(r->bytes->empty()) << length;
  }
}

TEST(ResponseReader, ReadLineDecodesAsciiAndTrims) {
  // The accented letter is two bytes in UTF-8, and each byte outside ASCII becomes its own
  // question mark, hence two of them in the result.
  ScriptedSource source({"  caf\xc3\xa9 \t\r\n", "next\n"});
  auto reader = source.reader();
  EXPECT_EQ(Response::ReadLine(reader), "caf??");
  EXPECT_EQ(Response::ReadLine(reader), "next");
  // The source is used up by now. The end of the stream has to be an error, because an empty
  // string would look like the blank line that ends a header block.
  EXPECT_EQ(errorOf([&] { Response::ReadLine(reader); }), "Connection closed before the end of the line");
}

TEST(ResponseReader, ChunkedInMemoryWithTrailers) {
  // Size lines split across reads, upper- and lower-case hex, trailers added to the headers.
  auto r = readInMemory({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r", "\nhello\r\n",
                         "1A\r\nabcdefghijklmnopqrstuvwxyz\r\n", "0\r\nX-Trailer: done\r\n\r\n"});
  // The sizes are hexadecimal: 5 bytes, then 1A, which is 26, giving 31 in all.
  EXPECT_EQ(r->Text(), "helloabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(r->GetHeader("x-trailer"), "done");
  // The chunk list keeps every chunk and the closing empty one.
  ASSERT_EQ(r->chunkCount(), 3u);
  // TakeChunk removes chunks from the front, oldest first. The closing chunk comes out as a
  // present but empty value, and only an exhausted list gives no value.
  EXPECT_EQ(r->TakeChunk(), Response::Bytes({'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(r->TakeChunk()->size(), 26u);
  EXPECT_EQ(r->TakeChunk(), Response::Bytes());
  EXPECT_FALSE(r->TakeChunk().has_value());
}

// One reading of the framing for every reader: codings in any case, chunked last; anything this
// client cannot undo, or two different lengths, is refused rather than stored as the object.
TEST(ResponseReader, FramingIsReadOneWayAndInvalidFramingFails) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string body = "5\r\nhello\r\n0\r\n\r\n";
  for (const std::string te : {"Transfer-Encoding: Chunked", "transfer-encoding: CHUNKED",
                               "Transfer-Encoding:  chunked ,", "Transfer-Encoding: chunked\r\nContent-Length: 99"}) {
    // The last variant also claims 99 bytes, yet the body is still "hello": chunked framing wins
    // over Content-Length. The stray comma in the third is an empty list element and is skipped.
    EXPECT_EQ(readInMemory({ok + te + "\r\n\r\n" + body})->Text(), "hello") << te;
    Response r;
    EXPECT_EQ(readStreamed(r, {ok + te + "\r\n\r\n" + body}).file, "hello") << te;
  }
  const struct {
    std::string head;
    std::string error;
  } refused[] = {
      {"Transfer-Encoding: gzip, chunked", "Transfer coding \"gzip\" is not supported"},
      {"Transfer-Encoding: chunked, gzip", "Transfer coding \"chunked\" is not supported"},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked", "Transfer coding \"chunked\" is not supported"},
      {"Content-Length: 5\r\nContent-Length: 7", "Conflicting Content-Length values \"5\" and \"7\""},
      {"Content-Length: 5, 6", "Conflicting Content-Length values"},
  };
  for (const auto& c : refused) {
    // Repeated Transfer-Encoding lines count as one list, so in "chunked" twice the first is not
    // last and is the one refused. The search is for a part of the message because some cases give
    // only its beginning.
    EXPECT_NE(errorOf([&] { readInMemory({ok + c.head + "\r\n\r\n" + body}); }).find(c.error), std::string::npos)
        << c.head;
    Response r;
    EXPECT_NE(errorOf([&] { readStreamed(r, {ok + c.head + "\r\n\r\n" + body}); }).find(c.error), std::string::npos)
        << c.head;
  }
}

TEST(ResponseReader, BodyLimitAndCancelOfAnEndlessChunkedBody) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  for (const std::string head : {"Content-Length: 11\r\n\r\nhello world",
                                 "Transfer-Encoding: chunked\r\n\r\n6\r\nhello \r\n5\r\nworld\r\n0\r\n\r\n"}) {
    Response r;
    r.maximumBodyBytes = 10;
    // Both bodies are 11 bytes. In the chunked one, the first chunk of 6 leaves room for 4, so the
    // second chunk of 5 is refused. The limit is inclusive: 11 is accepted below.
    EXPECT_EQ(errorOf([&] { readStreamed(r, {ok + head}); }), "The body is larger than the limit of 10 bytes") << head;
    Response fits;
    fits.maximumBodyBytes = 11;
    EXPECT_EQ(readStreamed(fits, {ok + head}).file, "hello world") << head;
  }
  // A cancel stops a chunked body that would never end.
  Response r;
  int reads = 0;
  // The first call delivers the head and each later one a complete 4-byte chunk. What does not fit
  // into `n` is dropped, so the buffer must hold at least the whole head.
  qm::BufferedReader endless([&](char* buffer, size_t n) -> size_t {
    const std::string piece = reads++ == 0 ? ok + "Transfer-Encoding: chunked\r\n\r\n" : "4\r\nabcd\r\n";
    // Set from inside the 100th read, when at most 99 chunks, or 396 bytes, have been handed out.
    // That is why the output must stay below 1000 bytes.
    if (reads == 100) r.cancelDownload = true;
    const size_t take = std::min(n, piece.size());
    std::memcpy(buffer, piece.data(), take);
    return take;
  });
  std::ostringstream out;
  // A cancelled chunked read throws, whereas a cancelled sized read returns normally. A null
  // progress callback is accepted.
  EXPECT_EQ(errorOf([&] { r.ReadFromStream(endless, out, nullptr); }), "Cancelled");
  EXPECT_LT(out.str().size(), 1000u);
}

// Chunk sizes near 2^64 cannot wrap the running total past the limit: each is compared against
// the room left, alone or after a first small chunk, in memory and streamed.
TEST(ResponseReader, ChunkSizesCannotWrapPastTheBodyLimit) {
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string tooLarge = "The body is larger than the limit of 1048576 bytes";
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {"8000000000000000\r\n", tooLarge},                             // 2^63
      {"ffffffffffffffff\r\n", tooLarge},                             // 2^64-1
      {"1\r\n{\r\nffffffffffffffff\r\n", tooLarge},                   // 1 + (2^64-1) wraps to 0
      {"1\r\n{\r\n8000000000000000\r\n", tooLarge},                   // after a first small chunk
      {"1\r\n{\r\nfffff\r\n", "Connection closed inside chunk data"}, // exactly the room left
      {"1\r\n{\r\n100000\r\n", tooLarge},                             // one byte past it
  };
  for (const auto& c : cases) {
    // The 64 filler bytes are far fewer than any large size claimed. For fffff, which is 1048575,
    // the total with the first byte is exactly 1048576, so the limit lets it pass and the read
    // then fails for want of data.
    const std::string pieces = head + c.body + std::string(64, 'x');
    Response inMemory;
    inMemory.maximumBodyBytes = 1024 * 1024;
    EXPECT_EQ(errorOf([&] {
                ScriptedSource source({pieces});
                auto reader = source.reader();
                inMemory.ReadFromStream(reader);
              }),
              c.error)
        << c.body;
    Response streamed;
    streamed.maximumBodyBytes = 1024 * 1024;
    EXPECT_EQ(errorOf([&] { readStreamed(streamed, {pieces}); }), c.error) << c.body << " (streamed)";
  }
}

TEST(ResponseReader, SizedStreamReportsEveryRead) {
  Response r;
  auto s = readStreamed(r, {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", std::string(300, 'a'),
                            std::string(300, 'b'), std::string(400, 'c')});
  // The first 0 is reported before any body byte; then each piece is one read, giving 300, 600 and
  // 1000 of 1000 bytes.
  EXPECT_EQ(s.progress, (std::vector<int32_t>{0, 30, 60, 100}));
  EXPECT_EQ(s.file, std::string(300, 'a') + std::string(300, 'b') + std::string(400, 'c'));
  EXPECT_FALSE(r.bytes.has_value());
  EXPECT_EQ(r.Text(), "");

  // Repeated values are reported too, once per read.
  Response r2;
  s = readStreamed(r2, {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", "a", "b", std::string(998, 'c')});
  // One and two bytes of 1000 both round to 0, so 0 appears three times, counting the initial
  // report.
  EXPECT_EQ(s.progress, (std::vector<int32_t>{0, 0, 0, 100}));
}

TEST(ResponseReader, SizedStreamWithoutLengthReadsNothing) {
  qm::CapturingLogSink log;
  Response r;
  auto s = readStreamed(r, {"HTTP/1.1 200 OK\r\n\r\n", "not read"});
  // Only the initial 0 is reported. There is no closing 100 and no exception, so the log line is
  // what tells this apart from an empty body.
  EXPECT_EQ(s.progress, std::vector<int32_t>{0});
  EXPECT_EQ(s.file, "");
  EXPECT_TRUE(log.contains("No content-length header, cannot read body content"));
  EXPECT_TRUE(log.contains("out from while!"));
}

TEST(ResponseReader, CancelStopsAfterTheCurrentRead) {
  qm::CapturingLogSink log;
  Response r;
  ScriptedSource source(
      {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", std::string(300, 'a'), std::string(700, 'b')});
  auto reader = source.reader();
  std::ostringstream out;
  std::vector<int32_t> progress;
  r.ReadFromStream(reader, out, [&](int32_t p) {
    progress.push_back(p);
    // The flag is raised in the callback for the first 300 bytes. These are already due for the
    // output and are kept, while the next 700 are never written.
    if (p == 30) r.cancelDownload = true;
  });
  EXPECT_EQ(progress, (std::vector<int32_t>{0, 30}));
  EXPECT_EQ(out.str(), std::string(300, 'a'));
  // The read clears the flag on its way out, so an old cancel does not linger on the response.
  EXPECT_FALSE(r.cancelDownload.load());
  EXPECT_TRUE(log.contains("out from while!"));
}

// Reference: one division per byte, exactly as the progress rule reads.
std::vector<int32_t> perByteProgress(uint64_t bodySize, int64_t total) {
  std::vector<int32_t> out;
  int32_t last = 0;
  // `n` is the number of bytes before the current one, so it stops at bodySize - 1. A total below
  // 1 skips the loop and leaves the final 100 alone.
  for (uint64_t n = 0; n < bodySize && total >= 1; ++n) {
    // Under the default rounding mode halves go to the even number: with a total of 1000, byte 5
    // gives 0.5 and rounds to 0, so 1 is first reported at byte 6. A body longer than the total
    // gives values above 100.
    auto p = static_cast<int32_t>(std::nearbyint(static_cast<float>(n) * 100.0f / static_cast<float>(total)));
    if (p != last) {
      out.push_back(p);
      last = p;
    }
  }
  // Added without comparing it to `last`, so 100 can appear twice: with 1000 of 1000 bytes, byte
  // 995 gives 99.5, which already rounds to 100.
  out.push_back(100);
  return out;
}

// Encodes a body as chunks with lower-case hex sizes and no trailers. The last chunk may be
// shorter: 1000 bytes in sevens make 142 full chunks and one of 6. `chunkSize` must be above zero,
// or the loop never advances.
std::string chunked(const std::string& body, size_t chunkSize) {
  std::ostringstream out;
  for (size_t at = 0; at < body.size(); at += chunkSize) {
    std::string piece = body.substr(at, chunkSize);
    out << std::hex << piece.size() << "\r\n" << piece << "\r\n";
  }
  out << "0\r\n\r\n";
  return out.str();
}

TEST(ResponseReader, ChunkedStreamProgressMatchesPerByteRule) {
  struct Case {
    size_t bodySize;
    std::string contentLength; // empty: none
    size_t chunkSize;
    size_t readSize;
  } cases[] = {
      {3, "3", 1, 1},       {1000, "1000", 7, 13}, {250, "250", 64, 1000},        {5000, "200", 333, 4096},
      {100, "1000", 10, 5}, {777, "", 50, 60},     {70000, "70000", 65536, 9000},
  };
  for (const auto& c : cases) {
    std::string body;
    for (size_t i = 0; i < c.bodySize; ++i) body += static_cast<char>('a' + i % 26);
    std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
    if (!c.contentLength.empty()) head += "Content-Length: " + c.contentLength + "\r\n";
    ScriptedSource source = ScriptedSource::evenly(head + "\r\n" + chunked(body, c.chunkSize), c.readSize);
    // A 512-byte buffer makes the larger pieces arrive in several reads, while a read size of 1
    // splits every size line and line end. Progress must not depend on either.
    auto reader = source.reader(512);
    Response r;
    std::ostringstream out;
    std::vector<int32_t> progress;
    r.ReadFromStream(reader, out, [&](int32_t p) { progress.push_back(p); });
    // The length serves only as the total for progress here. With 5000 bytes announced as 200, the
    // whole body must still arrive.
    int64_t total = c.contentLength.empty() ? 0 : std::stoll(c.contentLength);
    EXPECT_EQ(out.str(), body) << c.bodySize;
    EXPECT_EQ(progress, perByteProgress(c.bodySize, total)) << c.bodySize << " / " << c.contentLength;
    EXPECT_FALSE(r.bytes.has_value());
    EXPECT_EQ(r.chunkCount(), 1u); // only the closing empty chunk when streaming
  }
}

TEST(ResponseReader, LimitsAndTruncationsFail) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunkedHead = ok + "Transfer-Encoding: chunked\r\n\r\n";
  // Each filler line is 1012 bytes, well under the 64 KiB line limit, so only the limit on the
  // whole block can stop this input.
  std::string manyHeaders = ok;
  while (manyHeaders.size() < 300 * 1024) manyHeaders += "x-filler: " + std::string(1000, 'f') + "\r\n";
  struct Case {
    std::string name;
    std::vector<std::string> pieces;
    std::string error;
  } cases[] = {
      {"empty answer", {}, "Connection closed before the end of the status line"},
      {"status cut", {"HTTP/1.1 200 O"}, "Connection closed before the end of the status line"},
      {"status too long", {"HTTP/1.1 200 " + std::string(70000, 'x')}, "The status line is longer than 64 KiB"},
      {"header cut", {ok + "content-length: 5"}, "Connection closed before the end of the header line"},
      {"header too long", {ok + "x: " + std::string(65536, 'y') + "\r\n\r\n"}, "The header line is longer than 64 KiB"},
      {"header block too large", {manyHeaders + "\r\n"}, "The header block is larger than 256 KiB"},
      {"sized body cut", {ok + "content-length: 10\r\n\r\n12345"}, "Connection closed after 5 of 10 body bytes"},
      {"size line cut", {chunkedHead + "5\r\nhello\r\n"}, "Connection closed before the end of the chunk-size line"},
      {"chunk data cut", {chunkedHead + "5\r\nhel"}, "Connection closed inside chunk data"},
      {"chunk end cut", {chunkedHead + "5\r\nhello\r"}, "Connection closed before the line end after chunk data"},
      {"trailer cut", {chunkedHead + "0\r\n"}, "Connection closed before the end of the trailer line"},
      {"17 hex digits", {chunkedHead + "00000000000000005\r\nhello\r\n0\r\n\r\n"}, "has more than 16 hex digits"},
      {"not hex", {chunkedHead + "5;ext=1\r\nhello\r\n0\r\n\r\n"}, "Bad chunk size \"5;ext=1\""},
      {"empty size", {chunkedHead + "\r\n"}, "Bad chunk size \"\""},
  };
  for (const auto& c : cases) {
    // Every case must fail alike in memory and streamed. In "17 hex digits" the value is just 5,
    // so it is the digit count that is refused, and "5;ext=1" shows that chunk extensions are not
    // accepted.
    EXPECT_NE(errorOf([&] { readInMemory(c.pieces); }).find(c.error), std::string::npos)
        << c.name << ": " << errorOf([&] { readInMemory(c.pieces); });
    Response r;
    EXPECT_NE(errorOf([&] { readStreamed(r, c.pieces); }).find(c.error), std::string::npos)
        << c.name << " (streamed): " << errorOf([&] { readStreamed(r, c.pieces); });
  }
  // Sixteen digits are still a size: a claimed 2^64-1 bytes fails at the end of the stream
  // without reserving memory for them.
  EXPECT_EQ(errorOf([&] { readInMemory({chunkedHead + "FFFFFFFFFFFFFFFF\r\nabc"}); }),
            "Connection closed inside chunk data");
  // This length is 2^63-1, the largest signed 64-bit value, so it is still usable, unlike the
  // longer number that gave an empty body earlier. The read must fail on the three bytes that
  // arrive, not on the claimed size.
  EXPECT_NE(errorOf([&] {
              readInMemory({ok + "content-length: 9223372036854775807\r\n\r\nabc"});
            }).find("Connection closed after 3 of"),
            std::string::npos);
}

TEST(ResponseReader, AssetIsNotSupported) {
  Response r;
  EXPECT_EQ(errorOf([&] { r.Asset(); }), "This can't be done, yet.");
}

} // namespace
