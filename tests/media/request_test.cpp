// HTTP::Request against the scripted fault server on loopback: what goes on the wire, redirects
// and their limit, entity tags, and the failure path (callback with the empty text, exception
// set, response absent) for broken, cut-off and stalled answers.
#include "media/client_settings.h"
#include "media/http_exception.h"
#include "media/request.h"
#include "platform/core/log.h"
#include "support/fault_server.h"
#include "support/request_outcome.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using HTTP::Request;
using HTTP::RequestState;
using qmtest::FaultServer;

using Outcome = qmtest::RequestOutcome;

// Sends and waits for the worker with a deadline.
void run(const std::shared_ptr<Request>& request, Outcome& outcome,
         const std::optional<std::string>& file = std::nullopt) {
  outcome.send(request, file);
  // A fatal assertion leaves only this function, not the test that called it. After a missed
  // deadline the caller's next lines still run, so the restoring of settings at the end of a test
  // is reached.
  ASSERT_TRUE(outcome.finished(request));
}

// The extra text must be whole header lines, each with its own CRLF, because the CRLF that follows
// it closes the head. ok("v1", "ETag: \"abc\"\r\n") gives a Content-Length of 2, the tag line, a
// blank line and v1.
std::string ok(const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// The zero length ends the answer right after its head. The location is put in unchanged, so a
// test can add spaces around it, leave it empty or use @PORT@ for the server's own port, which is
// not known before the server exists.
std::string redirect(int status, const std::string& location) {
  return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

TEST(RequestWire, HeadersAndRequestLines) {
  // The expected output below shows what becomes of these arguments: the method is written in
  // capitals, the space turns into %20, "./c/.." folds away so that the path is /a%20b/x, the
  // query stays and the fragment is not sent.
  Request r("get", "http://Example.org:8080/a b/./c/../x?q=1#frag");
  // Names are trimmed and put in lower case, values are only trimmed. That is why X-Twice and
  // "x-twice " below are one header with two values.
  r.AddHeader(" Content-Type ", " text/xml;charset=UTF-8 ");
  r.AddHeader("X-Twice", "one");
  r.AddHeader("x-twice ", "two");
  EXPECT_EQ(r.GetHeader("X-TWICE"), "one"); // the first value on a request
  EXPECT_EQ(r.GetHeaders("x-twice").size(), 2u);
  r.SetHeader("Host", "example.org");
  r.SetHeader("X-Twice", "only"); // one value, keeps its place before host
  std::ostringstream out;
  r.WriteToStream(out);
  EXPECT_EQ(out.str(), "GET /a%20b/x?q=1 HTTP/1.1\r\ncontent-type:text/xml;charset=UTF-8\r\nx-twice:only\r\n"
                       "host:example.org\r\n\r\n");
  // Looking up an unknown name gives an empty list instead of throwing, but it does change the
  // header map, as the next check shows.
  EXPECT_TRUE(r.GetHeaders("absent").empty());
  EXPECT_TRUE(r.headers.contains("absent")); // created by the lookup, with no value to write

  Request body("POST", "http://h/", Request::Bytes{'a', 'b', 'c'});
  std::ostringstream withLength;
  body.WriteToStream(withLength);
  // The space after "content-length:" marks the line the request adds by itself; headers set by a
  // caller are written without one. No host line appears either: writing to a stream does not add
  // it, only the requests received by a server below carry it.
  EXPECT_EQ(withLength.str(), "POST / HTTP/1.1\r\ncontent-length: 3\r\n\r\nabc");
  // Once the caller sets the length, the request adds no second one. The new body xyz is also 3
  // bytes long, so the caller's number still fits.
  body.SetHeader("Content-Length", "3");
  body.Text("xyz");
  std::ostringstream callerLength;
  body.WriteToStream(callerLength);
  EXPECT_EQ(callerLength.str(), "POST / HTTP/1.1\r\ncontent-length:3\r\n\r\nxyz");

  // Text from a server (an entity tag) may not smuggle a line into our request.
  Request injected("GET", "http://h/");
  injected.SetHeader("If-None-Match", "\"a\"\r\nX-Evil: 1");
  std::ostringstream bad;
  EXPECT_THROW(injected.WriteToStream(bad), HTTP::HTTPException);

  // The constructor itself refuses an address without scheme and host, so the error reaches the
  // caller directly and not through the completion callback.
  EXPECT_THROW(Request("GET", "/relative/only"), std::invalid_argument);
}

TEST(RequestWire, DownloadRequestAsTheServerSeesIt) {
  FaultServer server({ok("hello")});
  qmtest::TempDir dir;
  auto r = std::make_shared<Request>("GET", server.url("/quillmere360/test.txt"), false);
  r->AddHeader("Content-Type", "text/xml;charset=UTF-8");
  Outcome outcome;
  run(r, outcome, (dir / "test.txt").string());
  ASSERT_EQ(server.requests().size(), 1u);
  // The whole request is compared, so an extra or reordered header fails here. Host comes after
  // the caller's headers because the caller set none.
  EXPECT_EQ(server.requests()[0],
            "GET /quillmere360/test.txt HTTP/1.1\r\ncontent-type:text/xml;charset=UTF-8\r\nhost:127.0.0.1:" +
                std::to_string(server.port()) + "\r\n\r\n");
  EXPECT_EQ(qmtest::readFile(dir / "test.txt"), "hello");
  // A body written to a file is not handed over as text. The empty text is therefore the same for
  // a good download and a failed one, and a caller has to look at the exception to tell them
  // apart.
  EXPECT_EQ(outcome.text, "");
  EXPECT_EQ(outcome.progress, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(r->state.load(), RequestState::Done);
  EXPECT_FALSE(r->exception());
  EXPECT_EQ(r->response()->status, 200);
}

// The port goes into Host unless it is the scheme's default, so a server that builds a
// redirect from Host keeps it.
TEST(RequestWire, HostCarriesThePortUnlessItIsTheDefault) {
  const struct {
    std::string uri, host;
  } cases[] = {
      {"http://example.org/", "example.org"},
      {"http://example.org:80/", "example.org"},
      {"http://example.org:8080/", "example.org:8080"},
      {"https://example.org/", "example.org"},
      {"https://example.org:443/", "example.org"},
      {"https://example.org:80/", "example.org:80"},
      {"http://example.org:443/", "example.org:443"},
      {"http://[::1]:8080/x", "[::1]:8080"},
      {"https://[::1]/", "[::1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(qm::Uri::parse(c.uri).hostHeader(), c.host) << c.uri;

  // On the wire, in every attempt of a request that is redirected.
  FaultServer server(std::vector<FaultServer::Script>{{redirect(301, "http://127.0.0.1:@PORT@/moved")}, {ok("here")}});
  auto r = std::make_shared<Request>("GET", server.url("/start"), false);
  Outcome outcome;
  run(r, outcome);
  EXPECT_EQ(outcome.text, "here");
  ASSERT_EQ(server.requests().size(), 2u);
  // The second request must name the host again although the first attempt has already added the
  // header.
  for (const auto& request : server.requests())
    EXPECT_NE(request.find("\r\nhost:127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos)
        << request;
}

TEST(RequestWire, InMemoryBodyAndStatusesThatAreNotFailures) {
  for (auto [status, body] : {std::pair{404, std::string("missing")}, {500, "broken"}, {200, "fine"}}) {
    // Written out by hand because ok() can only answer 200.
    FaultServer server({"HTTP/1.1 " + std::to_string(status) +
                        " Whatever\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body});
    auto r = std::make_shared<Request>("GET", server.url(), false);
    Outcome outcome;
    run(r, outcome);
    // The body of a 404 or 500 reaches the callback like that of a 200. Only the status tells them
    // apart, since no exception is set.
    EXPECT_EQ(outcome.text, body);
    EXPECT_FALSE(r->exception());
    EXPECT_EQ(r->response()->status, status);
    EXPECT_TRUE(outcome.progress.empty()); // progress is for files only
  }
}

TEST(RequestRedirects, FollowedStatusesAndHeaders) {
  for (int status : {301, 302, 307}) {
    FaultServer target({ok("arrived")});
    // The spaces around the location must be trimmed before it is parsed. The target is a second
    // server on another port, so a Host kept from the first hop would show.
    FaultServer first({redirect(status, "  " + target.url("/next?x=1") + " ")});
    auto r = std::make_shared<Request>("GET", first.url("/start"), false);
    r->AddHeader("Content-Type", "text/xml");
    Outcome outcome;
    run(r, outcome);
    EXPECT_EQ(outcome.text, "arrived") << status;
    EXPECT_EQ(r->uri().text(), target.url("/next?x=1"));
    ASSERT_EQ(target.requests().size(), 1u);
    // The caller's header survives the redirect, while host appears once and with the target's
    // port, not the port of the first server.
    EXPECT_EQ(target.requests()[0], "GET /next?x=1 HTTP/1.1\r\ncontent-type:text/xml\r\nhost:127.0.0.1:" +
                                        std::to_string(target.port()) + "\r\n\r\n");
  }
  // These two statuses are handed back as final answers. Had the client followed them, it would
  // have had to connect to the address in Location and the status here would not be the redirect's
  // own.
  for (int status : {303, 308}) {
    FaultServer first({redirect(status, "http://127.0.0.1:1/never")});
    auto r = std::make_shared<Request>("GET", first.url(), false);
    Outcome outcome;
    run(r, outcome);
    EXPECT_EQ(r->response()->status, status);
    EXPECT_FALSE(r->exception());
  }
}

TEST(RequestRedirects, SeventhConnectionIsTheLast) {
  // Eight redirects in a row: the default limit of 8 connects seven times and returns the
  // seventh answer, itself a redirect.
  std::vector<FaultServer::Script> scripts;
  // Connection n asks for /hop(n-1) and is sent on to /hop(n). Eight scripts are one more than the
  // client should use, so a connection too many would be answered and counted.
  for (int i = 1; i <= 8; ++i) {
    scripts.push_back({redirect(301, "http://127.0.0.1:@PORT@/hop" + std::to_string(i))});
  }
  FaultServer server(scripts);
  auto r = std::make_shared<Request>("GET", server.url("/hop0"), false);
  Outcome outcome;
  run(r, outcome);
  EXPECT_EQ(server.connections(), 7);
  EXPECT_EQ(r->response()->status, 301);
  // The seventh connection asked for /hop6; its Location already became the request's URI.
  EXPECT_EQ(server.requests()[6].substr(0, 14), "GET /hop6 HTTP");
  EXPECT_EQ(r->uri().pathAndQuery(), "/hop7");
  EXPECT_FALSE(r->exception());

  // A limit of 1 or less makes no connection; that is a failure, not an empty success.
  for (int limit : {1, 0, -3}) {
    // The server has an answer ready, so zero connections can only come from the limit. It fits
    // the case above: a limit of 8 allows 7 connections, a limit of 1 allows none.
    FaultServer unused({ok("x")});
    auto none = std::make_shared<Request>("GET", unused.url(), false);
    none->maximumRetryCount = limit;
    Outcome o;
    run(none, o);
    EXPECT_EQ(unused.connections(), 0);
    EXPECT_TRUE(none->exception());
    EXPECT_EQ(none->response(), nullptr);
    // Even with no connection made the callback runs, once, so a caller waiting for it is not left
    // hanging.
    EXPECT_EQ(o.calls.load(), 1);
  }
}

TEST(RequestRedirects, OnlyHttpAndHttpsAreFollowed) {
  for (std::string location : {"ftp://127.0.0.1/file", "file:///etc/passwd", "/relative", ""}) {
    // The second answer is there to be served if the client wrongly came back; the count of one
    // connection shows that it did not.
    FaultServer server({redirect(302, location), ok("never")});
    auto r = std::make_shared<Request>("GET", server.url(), false);
    Outcome outcome;
    run(r, outcome);
    EXPECT_TRUE(r->exception()) << location;
    EXPECT_EQ(server.connections(), 1) << location;
    // Unlike the 303 and 308 above, which keep their response, a followed status with an unusable
    // location is a failure and leaves none.
    EXPECT_EQ(r->response(), nullptr);
  }
}

TEST(RequestCache, EntityTagsRevalidate) {
  // The tags are shared by all requests in the process. A tag left by another test would add a
  // header to the first request, and the clearing at the end keeps this test's tag from later
  // ones.
  Request::clearETags();
  FaultServer server({ok("v1", "ETag: \"abc\"\r\n"), "HTTP/1.1 304 Not Modified\r\nETag: \"abc\"\r\n\r\n", ok("v2")});
  auto first = std::make_shared<Request>("GET", server.url("/page"), true);
  Outcome o1;
  run(first, o1);
  // The key is the full address and the value keeps its quotes, because it is sent back exactly as
  // it came.
  EXPECT_EQ(Request::etags().at(server.url("/page")), "\"abc\"");

  auto second = std::make_shared<Request>("GET", server.url("/page"), true);
  Outcome o2;
  run(second, o2);
  // A 304 is no failure, but its text is empty. A caller that uses the cache must check the status
  // before taking the empty text for the page.
  EXPECT_EQ(second->response()->status, 304);
  EXPECT_EQ(o2.text, "");
  EXPECT_NE(server.requests()[1].find("\r\nif-none-match:\"abc\"\r\n"), std::string::npos);

  // Requests without useCache neither send nor store tags.
  auto plain = std::make_shared<Request>("GET", server.url("/page"), false);
  plain->acceptGzip = true;
  Outcome o3;
  run(plain, o3);
  // The tag for this address is still stored at this point, so its absence here comes from the
  // request not using the cache.
  EXPECT_EQ(server.requests()[2].find("if-none-match"), std::string::npos);
  EXPECT_NE(server.requests()[2].find("\r\naccept-encoding:gzip\r\n"), std::string::npos);
  Request::clearETags();
}

// Every failure goes through one path: logged three lines, exception set, response absent,
// state Done, and the completion callback called once with the empty text.
TEST(RequestFailures, BrokenAnswersFailThroughTheFailurePath) {
  // Ends after the status line, so each case adds its own headers and the blank line.
  const std::string head = "HTTP/1.1 200 OK\r\n";
  struct Case {
    std::string name;
    std::string response;
    // A part of the message, searched for and not compared whole. The numbers follow from the
    // answers: "only this" is 9 of the 100 promised bytes, chunk size 10 is hexadecimal for 16
    // with only 3 sent, and 70000 header bytes exceed the 65536 of 64 KiB.
    std::string error;
  } cases[] = {
      {"bad status code", "HTTP/1.1 2x0 OK\r\n\r\n", "Bad Status Code"},
      {"one piece", "HTTP/1.1\r\n\r\n", "Bad status line"},
      {"closed at once", "", "before the end of the status line"},
      {"sized body cut", head + "Content-Length: 100\r\n\r\nonly this", "Connection closed after 9 of 100 body bytes"},
      {"chunk cut", head + "Transfer-Encoding: chunked\r\n\r\n10\r\nabc", "Connection closed inside chunk data"},
      {"bad chunk size", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "Bad chunk size"},
      {"huge header", head + "X: " + std::string(70000, 'x') + "\r\n\r\n", "longer than 64 KiB"},
  };
  for (const auto& c : cases) {
    // The body goes to memory in one run and to a file in the other, and both have to end in the
    // same failure path.
    for (bool toFile : {false, true}) {
      // A new sink for each run, so that the exact counts below hold only this request's lines.
      qm::CapturingLogSink log;
      qmtest::TempDir dir;
      FaultServer server({c.response});
      auto r = std::make_shared<Request>("GET", server.url(), false);
      Outcome outcome;
      if (toFile) run(r, outcome, (dir / "out").string());
      else run(r, outcome);
      EXPECT_EQ(outcome.calls.load(), 1) << c.name;
      EXPECT_EQ(outcome.text, "") << c.name;
      EXPECT_NE(r->exceptionMessage().find(c.error), std::string::npos) << c.name << ": " << r->exceptionMessage();
      // Absent even where the head was complete and said 200, as in the cut bodies. A caller must
      // not read the status without checking for a response first.
      EXPECT_EQ(r->response(), nullptr) << c.name;
      EXPECT_EQ(r->state.load(), RequestState::Done);
      EXPECT_EQ(log.count("Unhandled Exception, aborting request."), 1u) << c.name;
      // The message appears twice and the fixed line above once, which makes up the three lines.
      EXPECT_EQ(log.count(r->exceptionMessage()), 2u) << c.name;
    }
  }
}

TEST(RequestFailures, CutOffFileKeepsWhatArrived) {
  qmtest::TempDir dir;
  FaultServer server({"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(600, 'a')});
  auto r = std::make_shared<Request>("GET", server.url(), false);
  Outcome outcome;
  run(r, outcome, (dir / "video.mp4").string());
  EXPECT_TRUE(r->exception());
  EXPECT_EQ(qmtest::readFile(dir / "video.mp4"), std::string(600, 'a')); // never deleted
  EXPECT_EQ(outcome.progress.front(), 0);
  // Only 600 of 1000 bytes came, so progress must not end at 100. The partial file stays on disk,
  // which means that its existence says nothing about a complete download.
  EXPECT_NE(outcome.progress.back(), 100);
}

TEST(RequestFailures, ConnectionRefusedAndUnwritableFile) {
  int port = qmtest::freeLoopbackPort(); // nothing listens there
  auto refused = std::make_shared<Request>("GET", "http://127.0.0.1:" + std::to_string(port) + "/", false);
  Outcome o1;
  run(refused, o1);
  EXPECT_NE(refused->exceptionMessage().find("Cannot connect to 127.0.0.1"), std::string::npos);

  // The server's answer is sound, so the failure below can only come from opening the file.
  FaultServer server({ok("body")});
  auto noFile = std::make_shared<Request>("GET", server.url(), false);
  Outcome o2;
  run(noFile, o2, "/nonexistent-dir/for/sure/file");
  EXPECT_NE(noFile->exceptionMessage().find("Cannot open /nonexistent-dir/for/sure/file"), std::string::npos);
}

TEST(RequestFailures, StalledServerTimesOut) {
  // The time-out belongs to the whole process, so it is saved here and put back before the result
  // is checked.
  const auto saved = HTTP::ClientSettings::readTimeout();
  HTTP::ClientSettings::setReadTimeout(std::chrono::milliseconds(300));
  FaultServer::Script stall{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"};
  // The connection stays open for 5 seconds with 7 of 10 bytes missing, far beyond the 300 ms
  // limit. The request must therefore end by the time-out and not by a closed connection.
  stall.holdOpen = std::chrono::milliseconds(5000);
  FaultServer server({stall});
  auto r = std::make_shared<Request>("GET", server.url(), false);
  Outcome outcome;
  run(r, outcome);
  HTTP::ClientSettings::setReadTimeout(saved);
  EXPECT_NE(r->exceptionMessage().find("timed out"), std::string::npos) << r->exceptionMessage();
}

// A server that drips bytes never meets the read time-out; fewer than the low-speed minimum
// within its time ends the transfer, in the head or in the body, and so does silence. One that sends enough in each
// read is never cut, however the reads are spread.
TEST(RequestFailures, DrippingServerIsGivenUp) {
  const auto savedBytes = HTTP::ClientSettings::lowSpeedBytes();
  const auto savedTime = HTTP::ClientSettings::lowSpeedTime();
  HTTP::ClientSettings::setLowSpeedBytes(64);
  HTTP::ClientSettings::setLowSpeedTime(std::chrono::milliseconds(150));
  const std::string body(4000, 'b');
  const std::string sized = "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n";
  // The chunk size fa0 is hexadecimal for 4000, the length of the body.
  const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfa0\r\n";
  // One byte a piece from `from` on: 50 bytes a second, far below the minimum.
  auto drip = [](const std::string& response, size_t from) {
    FaultServer::Script script{response};
    // Splits are positions in the response. The first piece holds from + 1 bytes and each later
    // one a single byte, so at 50 bytes a second about 7 arrive in 150 ms, where 64 are needed.
    for (size_t at = from + 1; at < response.size(); ++at) script.splits.push_back(at);
    return script;
  };
  FaultServer::Script fast{sized + body};
  // Pieces of 500 bytes every 60 ms: a single one is already well over the 64 bytes needed in 150
  // ms.
  for (size_t at = 500; at < fast.response.size(); at += 500) fast.splits.push_back(at);
  fast.pause = std::chrono::milliseconds(60);
  const struct {
    const char* what;
    FaultServer::Script script;
    bool givenUp;
  } cases[] = {
      {"head", drip("HTTP/1.1 200 OK\r\nX-Pad: " + std::string(4000, 'p') + "\r\n\r\n", 0), true},
      {"sized body", drip(sized + body, sized.size() + 100), true},
      {"chunked body", drip(chunkedHead + body + "\r\n0\r\n\r\n", chunkedHead.size()), true},
      {"silent after the request", {"", {}, std::chrono::milliseconds(20), std::chrono::milliseconds(5000)}, true},
      {"enough in every read", fast, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qmtest::TempDir dir;
    FaultServer server({c.script});
    auto r = std::make_shared<Request>("GET", server.url(), false);
    Outcome outcome;
    run(r, outcome, (dir / "out").string());
    if (c.givenUp) {
      // The message repeats the two settings made above, so the numbers here must change along
      // with them.
      EXPECT_NE(r->exceptionMessage().find("Transfer from 127.0.0.1:" + std::to_string(server.port()) +
                                           " too slow: fewer than 64 bytes in 150 ms"),
                std::string::npos)
          << r->exceptionMessage();
    } else {
      EXPECT_FALSE(r->exception()) << r->exceptionMessage();
      EXPECT_EQ(qmtest::readFile(dir / "out"), body);
    }
  }
  // These settings are shared by the whole process too; left this strict, they could end slow
  // transfers in other tests.
  HTTP::ClientSettings::setLowSpeedBytes(savedBytes);
  HTTP::ClientSettings::setLowSpeedTime(savedTime);
}

TEST(RequestFailures, TlsPeerThatDropsMidBodyFails) {
  const auto& certs = qmtest::TestCertificates::get();
  // The client needs the test authority to accept the server's certificate. Without it the
  // handshake would fail before any body byte is sent.
  HTTP::ClientSettings::setCaFile(certs.caFile.string());
  FaultServer::Script cut{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(400, 'z')};
  cut.closeNotify = false;
  // A copy that differs only in the TLS closing message. Both stop after 400 of 1000 bytes, which
  // separates a connection dropped without notice from one closed properly but too early.
  FaultServer::Script clean = cut;
  clean.closeNotify = true;
  FaultServer server({cut, clean}, {certs.localhost.cert, certs.localhost.key});
  // The expected texts stand in the order of the server's scripts, one connection for each pass.
  // Swapping one list means swapping the other.
  for (const char* expected : {"closed without close_notify", "Connection closed after 400 of 1000 body bytes"}) {
    qmtest::TempDir dir;
    auto r = std::make_shared<Request>("GET", server.url(), false);
    Outcome outcome;
    run(r, outcome, (dir / "f").string());
    EXPECT_NE(r->exceptionMessage().find(expected), std::string::npos) << r->exceptionMessage();
  }
  HTTP::ClientSettings::setCaFile("");
}

TEST(RequestCancel, BeforeAnyResponseDoesNothing) {
  // A plain local object on purpose: cancelling needs no shared owner, while sending does and
  // refuses with an exception in the caller's thread.
  Request r("GET", "http://127.0.0.1/");
  r.cancelDownload();
  EXPECT_EQ(r.response(), nullptr);
  EXPECT_THROW(r.Send([](const std::string&) {}), std::logic_error); // not owned by a shared_ptr
}

} // namespace
