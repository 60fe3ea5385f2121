// The log keeps a line one line whatever text it is given: control characters reach the sinks
// and standard error escaped, printable text (UTF-8 included) as it is.
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

TEST(Log, ControlCharactersAreWrittenEscaped) {
  const struct {
    std::string text, line;
  } cases[] = {
      {"Notification message: Hola\n[error] forged", "Notification message: Hola\\n[error] forged"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"\x1b[2Jcleared\x7f", "\\x1b[2Jcleared\\x7f"},
      {"¿Qué planeta? \\n stays", "¿Qué planeta? \\n stays"},
  };
  qm::CapturingLogSink sink;
  for (const auto& c : cases) qm::Log::info(c.text);
  ASSERT_EQ(sink.lines().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sink.texts()[i], cases[i].line);
}

TEST(Log, StandardErrorGetsOneLinePerWrite) {
  // Standard error goes to a file for the length of the write.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(::fileno(file), 2);
  qm::Log::warning("one\ntwo\rthree");
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::rewind(file);
  std::string written;
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(written, "[warning] one\\ntwo\\rthree\n");
}
