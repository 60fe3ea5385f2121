/*
 * Tests the download cache in two parts: the small functions that build keys, read status lines
 * and handle validators, and then Store with competing processes. A validator is one text with the
 * modification date on its first line and, if there is one, the entity tag on a second.
 * AnswerValidator makes it from an answer, Store keeps it in the .etag file beside the body, and
 * ApplyValidators splits it into request headers for the next load.
 */
#include "framework/frelo_http_cache.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Frelo::FreloHttpCache;

// The key is the MD5 digest of the address in hexadecimal. BasePath puts it after the directory
// and the "frelo." prefix, and the suffixes of the body and validator files are added to that.
TEST(FreloHttpCache, KeysAre32LowerCaseHexDigitsWithLeadingZeros) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"https://localhost/quillmere360/Animals1.jpeg", "16091eef96e720ba024f05322dd24269"},
      {"https://ejemplo.es/a\xc3\xb1o/ni\xc3\xb1o.png", "d4dd19580f5c82ddcc9f62f433c8bd35"},
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(FreloHttpCache::Key(url), key) << url;
  EXPECT_EQ(FreloHttpCache::BasePath("/tmp/c", "abc"), "/tmp/c/frelo.900150983cd24fb0d6963f7d28e17f72");
}

TEST(FreloHttpCache, StatusCodesAndValidators) {
  // The leading digits of the code are enough, so "2x" gives 2, and a bare "404" works without a
  // protocol before it. Text where the number should be gives no code instead of 0.
  const std::vector<std::pair<std::string, std::optional<int32_t>>> codes = {
      {"HTTP/1.1 304 Not Modified", 304},
      {"HTTP/1.1 200 OK", 200},
      {"HTTP/2 404", 404},
      {"404", 404},
      {"HTTP/1.1 OK", std::nullopt},
      {"", std::nullopt},
      {"HTTP/1.1 x99999999999", std::nullopt},
      {"HTTP/1.0 2x", 2},
  };
  for (const auto& [status, code] : codes) EXPECT_EQ(FreloHttpCache::StatusCode(status), code) << status;

  EXPECT_EQ(FreloHttpCache::ValidatorText("Mon, 01 Jan 2024 00:00:00 GMT", std::nullopt),
            "Mon, 01 Jan 2024 00:00:00 GMT");
  EXPECT_EQ(FreloHttpCache::ValidatorText("LM", std::string("\"abc\"")), "LM\n\"abc\"");
  std::map<std::string, std::string> headers = {{"If-None-Match", "old"}};
  FreloHttpCache::ApplyValidators("LM", headers);
  EXPECT_EQ(headers["If-Modified-Since"], "LM");
  EXPECT_EQ(headers["If-None-Match"], "old"); // one line: the earlier value stays
  // Two lines replace both headers, including the If-None-Match value that the single line above
  // left alone.
  FreloHttpCache::ApplyValidators("LM2\n\"e\"", headers);
  EXPECT_EQ(headers["If-Modified-Since"], "LM2");
  EXPECT_EQ(headers["If-None-Match"], "\"e\"");
  EXPECT_EQ(FreloHttpCache::Resolve("Animals1.jpeg", "https://localhost:1/quillmere360/"),
            "https://localhost:1/quillmere360/Animals1.jpeg");
  EXPECT_EQ(FreloHttpCache::Resolve("https://other/a.jpeg", "https://localhost:1/quillmere360/"),
            "https://other/a.jpeg");
  // With no base address a relative name comes back unchanged.
  EXPECT_EQ(FreloHttpCache::Resolve("a.jpeg", ""), "a.jpeg");
  EXPECT_EQ(FreloHttpCache::Text(1.0f), "1");
  EXPECT_EQ(FreloHttpCache::Text(0.5f), "0.5");
  EXPECT_EQ(FreloHttpCache::Text(true), "True");
}

TEST(FreloHttpCache, AnAnswerGivesItsCodeAndTheValidatorToStoreBesideIt) {
  using Headers = std::map<std::string, std::string>;
  // The validator's first line is the date, so an ETAG without a date yields none. A given date
  // takes the place of LAST-MODIFIED but keeps the tag.
  struct Case {
    Headers headers;
    std::optional<std::string> given; // the forced load's date
    std::optional<std::string> validator;
  };
  const std::vector<Case> cases = {
      {{{"LAST-MODIFIED", "LM"}, {"ETAG", "\"e\""}}, std::nullopt, "LM\n\"e\""},
      {{{"LAST-MODIFIED", "LM"}}, std::nullopt, "LM"},
      {{{"ETAG", "\"e\""}}, std::nullopt, std::nullopt},
      {{{"LAST-MODIFIED", "LM"}, {"ETAG", "\"e\""}}, "NOW", "NOW\n\"e\""},
      {{}, "NOW", "NOW"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FreloHttpCache::AnswerValidator(c.headers, c.given), c.validator) << c.validator.value_or("none");

  EXPECT_EQ(*FreloHttpCache::AnswerCode({{"STATUS", "HTTP/1.1 304 Not Modified"}}), 304);
  // A missing status line is a valid result, -1, while one that cannot be read is an error with a
  // message. Callers can tell the two apart.
  EXPECT_EQ(*FreloHttpCache::AnswerCode({}), -1); // a file read has no status line
  auto unreadable = FreloHttpCache::AnswerCode({{"STATUS", "HTTP/1.1 OK"}});
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), "Unreadable answer: no code in the status line HTTP/1.1 OK");
}

// Two writers of one URL, each storing numbered versions as fast as it can, are killed at
// random moments again and again: the validator on disk, when there is one, always belongs to
// the body beside it, and no part file outlives the writers.
TEST(FreloHttpCache, KilledAndConcurrentWritersNeverLeaveAValidatorForAnotherBody) {
  qmtest::TempDir dir;
  const std::string base = FreloHttpCache::BasePath(dir.path(), "https://localhost/x.jpeg");
  // A body of 256 KiB makes each write longer, so that kills can land in the middle of one.
  const std::string padding(256 * 1024, 'p');
  std::mt19937 rng(17);
  for (int round = 0; round < 12; ++round) {
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The child never leaves this loop by itself: it is killed, or it calls _exit, which skips
        // the exit handlers inherited from the test process.
        for (int n = 0;; ++n) {
          // The stamp, such as r3w1n7, is both the validator and the start of the body, so a pair
          // mixed from two stores shows up.
          const std::string stamp = "r" + std::to_string(round) + "w" + std::to_string(w) + "n" + std::to_string(n);
          const std::string body = stamp + "|" + padding;
          try {
            FreloHttpCache::Store(base, ".image", stamp,
                                  std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
          } catch (...) {
            ::_exit(3);
          }
        }
      }
      writers.push_back(pid);
    }
    // Waits between 5 and 44 ms. The seed fixes these delays, but not how the processes are
    // scheduled.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
    for (pid_t pid : writers) ::kill(pid, SIGKILL);
    // Both writers must be gone before the files are read, or a running one could replace them
    // between the two reads. Ending by signal also tells the kill from the _exit(3) of a failed
    // store.
    for (pid_t pid : writers) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status)) << "a writer failed on its own";
    }
    // No validator is an accepted outcome, since the body is then simply fetched again; only a
    // validator beside the wrong body is a failure.
    if (std::filesystem::exists(base + ".etag")) {
      const std::string validator = qmtest::readFile(base + ".etag");
      const std::string body = qmtest::readFile(base + ".image");
      EXPECT_EQ(body.substr(0, body.find('|')), validator) << "round " << round;
    }
  }
  // One more store clears what the killed writers left.
  const std::string body = "last";
  FreloHttpCache::Store(base, ".image", "last", std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  const std::string key = FreloHttpCache::Key("https://localhost/x.jpeg");
  EXPECT_EQ(names, (std::vector<std::string>{"frelo." + key + ".etag", "frelo." + key + ".image"}));
  EXPECT_EQ(qmtest::readFile(base + ".etag"), "last");
}
