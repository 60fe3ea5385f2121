// The on-device HTTP cache the remote picture and remote bundle share: the key of a URL (MD5,
// 32 lower-case hexadecimal digits), the files "frelo." + key + ".etag" / + the body's
// extension in the temporary cache directory and the preload copies in the package content,
// the validator text and which answers store one, the status-code rule, and the codes their
// error callbacks report.
//
// Store() is whole-or-nothing: both files are written beside their places first (validator,
// then body), then the old validator is removed, the body renamed into place and the validator
// last, all under an exclusive lock on the cache directory. A kill at any point leaves either
// the old pair, or a body without validator (the next load asks the server unconditionally),
// never a validator that vouches for a body it did not come with; two writers of one URL (in
// this process or another) never mix their files. Part files of a killed writer are removed by
// the next Store() of the key. Main thread for Store(); the rest is pure.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace Frelo {

inline constexpr const char* kContentBaseUrlSetting = "ContentBaseUrl";

class FreloHttpCache {
public:
  // Codes the loaders' error callbacks receive.
  static constexpr int32_t kNotFound = 404;         // nothing gave a picture or bundle
  static constexpr int32_t kUnusableBody = 415;     // a body that is not a picture or no valid bundle
  static constexpr int32_t kCannotPlace = 422;      // a valid bundle whose template cannot be placed
  static constexpr int32_t kUnreadableAnswer = 502; // a status line without a code

  // An address without a scheme ("Animals1.jpeg") is taken relative to the content base URL
  // (the setting "ContentBaseUrl"), so scene files need not name the content server; any other
  // address, or any address when the setting is empty, is returned as it is.
  static std::string Resolve(const std::string& url, const std::string& contentBaseUrl);
  // MD5 of the URL's UTF-8 bytes, two lower-case hexadecimal digits a byte.
  static std::string Key(const std::string& url);
  // D + "/frelo." + key, without extension.
  static std::string BasePath(const std::filesystem::path& cacheDir, const std::string& url);
  // The validator file's text: LAST-MODIFIED (or a local time), then "\n" + ETAG when present.
  static std::string ValidatorText(const std::string& lastModified, const std::optional<std::string>& etag);
  // Puts a validator file's text into request headers: line 1 as If-Modified-Since, line 2
  // (when present) as If-None-Match.
  static void ApplyValidators(const std::string& text, std::map<std::string, std::string>& headers);
  // The code of a "STATUS" value: after its first space, the first run of decimal digits.
  // nullopt when there are none or they do not fit 32 bits.
  static std::optional<int32_t> StatusCode(const std::string& status);
  // The current local date and time as an HTTP date (it goes back as If-Modified-Since).
  static std::string LocalTimeText();
  // Writes base + ".etag" and base + extension as described above; throws std::runtime_error.
  static void Store(const std::string& base, const std::string& extension, const std::string& validator,
                    std::span<const uint8_t> body);
  // Store() for a body already shown or placed: a failure is logged as the warning "Cannot store
  // the " + what + " in the cache: " + why; only the next load has to download it again.
  static void StoreOrWarn(const std::string& base, const std::string& extension, const std::string& validator,
                          std::span<const uint8_t> body, const std::string& what);

  // The addresses a web fetch reads a URL's copies at: "file://" + BasePath() + extension (".etag"
  // for the validator), and the read-only preload copy packageDir + "/PreloadCache/" + key + extension.
  static std::string StoredAddress(const std::filesystem::path& cacheDir, const std::string& url,
                                   const std::string& extension);
  static std::string PreloadAddress(const std::filesystem::path& packageDir, const std::string& url,
                                    const std::string& extension);
  // An answer's code: StatusCode() of its "STATUS" header, -1 when it has none, and an error
  // naming the status line when that holds no code.
  static qm::Result<int32_t> AnswerCode(const std::map<std::string, std::string>& headers);
  // The validator to store with an answer: `lastModified` (the answer's LAST-MODIFIED when none
  // is given) and its ETAG when present; nullopt when there is no date to store.
  static std::optional<std::string> AnswerValidator(const std::map<std::string, std::string>& headers,
                                                    const std::optional<std::string>& lastModified = std::nullopt);
  // The log line of a preload read that has ended.
  static void LogPreloadEnded(bool done, float progress, const char* status, const std::string& url);
  // Number formatting of the loaders' log lines: "1", "0.5", "True".
  static std::string Text(float value);
  static std::string Text(bool value) { return value ? "True" : "False"; }
};

} // namespace Frelo
