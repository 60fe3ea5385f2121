#include "platform/net/web_fetch.h"

#include "platform/core/openssl_library.h"
#include "platform/core/thread_pool.h"
#include "platform/net/curl_library.h"
#include "platform/net/network_config.h"
#include "platform/net/picture_decoder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace qm {

struct WebFetch::State {
  struct Result {
    std::string error;
    long status = 0;
    Headers headers;
    PixelBytes bytes;
  };

  State(std::string u, Headers h, Decode d) : url(std::move(u)), requestHeaders(std::move(h)), decode(d) {}

  // Publishes the worker's outcome unless the fetch was aborted meanwhile.
  void finish(Result r, std::shared_ptr<Texture> picture, std::shared_ptr<const AssetBundle> parsed,
              std::optional<AssetBundle::Failure> failure) {
    std::lock_guard lock(mutex);
    if (done.load(std::memory_order_relaxed)) return;
    result = std::move(r);
    texture = std::move(picture);
    bundle = std::move(parsed);
    bundleFailure = std::move(failure);
    progress.store(1.0f);
    done.store(true, std::memory_order_release);
    doneSignal.notify_all();
  }

  void abort() {
    std::lock_guard lock(mutex);
    if (done.load(std::memory_order_relaxed)) return;
    aborted.store(true);
    result = Result{"Aborted"};
    progress.store(1.0f);
    done.store(true, std::memory_order_release);
    doneSignal.notify_all();
  }

  const std::string url;
  const Headers requestHeaders;
  const Decode decode;
  std::atomic<bool> done{false};
  std::atomic<bool> aborted{false};
  std::atomic<float> progress{0.0f};
  std::mutex mutex;                   // guards the publishing of result, and texture
  std::condition_variable doneSignal; // with mutex, once done is set
  Result result;                      // written once, before done; read-only afterwards
  std::shared_ptr<Texture> texture;
  std::shared_ptr<const AssetBundle> bundle; // written once, before done
  std::optional<AssetBundle::Failure> bundleFailure;
};

namespace {

using State = WebFetch::State;
using Result = State::Result;

constexpr size_t kFileChunk = 1 << 20;
constexpr long kConnectTimeoutSeconds = 15;
// A server that sends nothing for this long is given up on; nothing else bounds a transfer.
constexpr long kStallSeconds = 60;

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

Result readFile(State& state) {
  const std::string path = state.url.substr(std::string_view("file://").size());
  Result r;
  std::error_code ec;
  // Only regular files: a FIFO or device would block the worker or never end.
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    r.error = "Cannot open file " + path;
    return r;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // Straight into the body (sizing it writes nothing), a chunk at a time (so that progress moves
  // and an abort is seen); a file that grew since its size was read is read to its end all the same.
  r.bytes.resize(ec ? kFileChunk : static_cast<size_t>(size) + 1); // one byte more sees the end
  size_t filled = 0;
  while (in && !state.aborted.load()) {
    if (filled == r.bytes.size()) r.bytes.resize(filled + kFileChunk);
    const size_t want = std::min(kFileChunk, r.bytes.size() - filled);
    in.read(reinterpret_cast<char*>(r.bytes.data() + filled), static_cast<std::streamsize>(want));
    filled += static_cast<size_t>(in.gcount());
    if (!ec && size > 0) state.progress.store(std::min(1.0f, static_cast<float>(filled) / static_cast<float>(size)));
  }
  r.bytes.resize(filled);
  if (in.bad()) r = Result{"Cannot read file " + path};
  return r;
}

// Header names must be tokens and values single lines, so that no caller-supplied text (a stored
// validator, say) can add lines of its own to the request.
bool validHeader(const std::string& name, const std::string& value) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c <= ' ' || c >= 0x7F || c == ':' || c == ';') return false;
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

struct Transfer {
  State& state;
  Result result;
  std::string statusLine;
  std::string caFile;
  bool caFileFailed = false;
};

size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(buffer, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim answer): only the last one is reported.
    t.statusLine = trim(line);
    t.result.headers.clear();
    t.result.bytes.clear();
    t.result.headers["STATUS"] = t.statusLine;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    const std::string name = upper(trim(line.substr(0, colon)));
    const std::string value = trim(line.substr(colon + 1));
    auto [it, fresh] = t.result.headers.try_emplace(name, value);
    if (!fresh) it->second += ", " + value;
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.state.aborted.load()) return 0;
  t.result.bytes.insert(t.result.bytes.end(), data, data + size * count);
  return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  // libcurl calls this at least once a second, also while a transfer stalls.
  if (t.state.aborted.load() || ThreadPool::cancelRequested()) return 1;
  if (total > 0) t.state.progress.store(std::min(1.0f, static_cast<float>(now) / static_cast<float>(total)));
  return 0;
}

// Adds the configured authority to the store libcurl already filled from the system (when the
// system's store is trusted as well).
CURLcode addTrustedAuthority(CURL*, void* sslContext, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  // The transfer opened OpenSSL before libcurl (NetworkConfig::initLibraries).
  const auto library = OpenSslLibrary::get();
  if (library) {
    const OpenSslLibrary& ssl = **library;
    X509_STORE* store = ssl.SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (ssl.X509_STORE_load_file(store, t.caFile.c_str()) == 1) return CURLE_OK;
  }
  t.caFileFailed = true;
  return CURLE_SSL_CACERT_BADFILE;
}

Result fetchHttp(State& state) {
  if (NetworkConfig::offline()) return Result{"Offline: " + state.url + " is not fetched"};
  for (const auto& [name, value] : state.requestHeaders)
    if (!validHeader(name, value)) return Result{"Invalid request header " + trim(name)};

  const auto library = CurlLibrary::get();
  if (!library) return Result{library.error()};
  const CurlLibrary& lib = **library;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easyInit(), lib.easyCleanup);
  if (!curl) return Result{"Cannot start a transfer"};
  curl_slist* list = nullptr;
  for (const auto& [name, value] : state.requestHeaders)
    // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
    list = lib.slistAppend(list, (value.empty() ? name + ";" : name + ": " + value).c_str());
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(list, lib.slistFreeAll);

  Transfer t{state, {}, {}, NetworkConfig::caFile()};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  lib.easySetopt(h, CURLOPT_URL, state.url.c_str());
  lib.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  lib.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // What starts over TLS stays on TLS: a redirect to plain http is refused, not followed.
  lib.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, startsWithNoCase(state.url, "https:") ? "https" : "http,https");
  lib.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  lib.easySetopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  lib.easySetopt(h, CURLOPT_USERAGENT, "Quillmere360");
  lib.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  lib.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  lib.easySetopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  lib.easySetopt(h, CURLOPT_HEADERDATA, &t);
  lib.easySetopt(h, CURLOPT_WRITEFUNCTION, onBody);
  lib.easySetopt(h, CURLOPT_WRITEDATA, &t);
  lib.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib.easySetopt(h, CURLOPT_XFERINFODATA, &t);
  if (!t.caFile.empty() && !NetworkConfig::systemStoreTrusted()) {
    // The file replaces the system's store, as in curl's --cacert.
    lib.easySetopt(h, CURLOPT_CAINFO, t.caFile.c_str());
    lib.easySetopt(h, CURLOPT_CAPATH, nullptr);
  } else if (!t.caFile.empty()) {
    if (lib.easySetopt(h, CURLOPT_SSL_CTX_FUNCTION, addTrustedAuthority) != CURLE_OK)
      return Result{"This libcurl cannot add a trusted authority"};
    lib.easySetopt(h, CURLOPT_SSL_CTX_DATA, &t);
  }

  const CURLcode rc = lib.easyPerform(h);
  if (t.caFileFailed || (rc == CURLE_SSL_CACERT_BADFILE && !t.caFile.empty()))
    return Result{"Cannot load trusted authorities from " + t.caFile};
  if (rc != CURLE_OK) return Result{errorText[0] ? std::string(errorText) : lib.easyStrerror(rc)};

  Result r = std::move(t.result);
  lib.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
  if (r.status >= 400) {
    const auto space = t.statusLine.find(' ');
    r.error = space == std::string::npos ? std::to_string(r.status) : t.statusLine.substr(space + 1);
  }
  return r;
}

} // namespace

WebFetch::WebFetch(Private, std::string url, Headers requestHeaders, Decode decode)
    : state_(std::make_shared<State>(std::move(url), std::move(requestHeaders), decode)) {}

namespace {

std::shared_ptr<WebFetch> start(std::shared_ptr<WebFetch> fetch, const std::shared_ptr<State>& state) {
  // A file needs neither OpenSSL nor libcurl.
  if (!startsWithNoCase(state->url, "file://")) NetworkConfig::initLibraries();
  ThreadPool::shared().post([state] {
    if (state->aborted.load()) return;
    Result r = startsWithNoCase(state->url, "file://") ? readFile(*state) : fetchHttp(*state);
    std::shared_ptr<Texture> picture;
    std::shared_ptr<const AssetBundle> bundle;
    std::optional<AssetBundle::Failure> failure;
    if (state->decode == WebFetch::Decode::Picture && !state->aborted.load())
      picture = PictureDecoder::decode(r.bytes.data(), r.bytes.size());
    if (state->decode == WebFetch::Decode::AssetBundle && !state->aborted.load() && r.error.empty()) {
      auto parsed = AssetBundle::parse(r.bytes, state->url);
      if (parsed) bundle = std::move(parsed).value();
      else failure = parsed.failure();
    }
    state->finish(std::move(r), std::move(picture), std::move(bundle), std::move(failure));
  });
  return fetch;
}

} // namespace

std::shared_ptr<WebFetch> WebFetch::get(std::string url, Headers requestHeaders) {
  auto fetch = std::make_shared<WebFetch>(Private{}, std::move(url), std::move(requestHeaders));
  return start(fetch, fetch->state_);
}

std::shared_ptr<WebFetch> WebFetch::getPicture(std::string url, Headers requestHeaders) {
  auto fetch = std::make_shared<WebFetch>(Private{}, std::move(url), std::move(requestHeaders), Decode::Picture);
  return start(fetch, fetch->state_);
}

std::shared_ptr<WebFetch> WebFetch::getAssetBundle(std::string url, Headers requestHeaders) {
  auto fetch = std::make_shared<WebFetch>(Private{}, std::move(url), std::move(requestHeaders), Decode::AssetBundle);
  return start(fetch, fetch->state_);
}

WebFetch::~WebFetch() { state_->abort(); }

const std::string& WebFetch::url() const { return state_->url; }

bool WebFetch::isDone() const { return state_->done.load(std::memory_order_acquire); }

void WebFetch::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->doneSignal.wait(lock, [this] { return state_->done.load(std::memory_order_acquire); });
}

float WebFetch::progress() const { return state_->progress.load(); }

std::string WebFetch::error() const { return isDone() ? state_->result.error : std::string(); }

long WebFetch::statusCode() const { return isDone() ? state_->result.status : 0; }

WebFetch::Headers WebFetch::responseHeaders() const { return isDone() ? state_->result.headers : Headers{}; }

const PixelBytes& WebFetch::bytes() const {
  static const PixelBytes none;
  return isDone() ? state_->result.bytes : none;
}

std::string WebFetch::text() const {
  const auto& b = bytes();
  return std::string(b.begin(), b.end());
}

std::shared_ptr<Texture> WebFetch::texture() const {
  if (!isDone()) return PictureDecoder::placeholder();
  std::lock_guard lock(state_->mutex);
  if (!state_->texture)
    state_->texture = PictureDecoder::decode(state_->result.bytes.data(), state_->result.bytes.size());
  return state_->texture;
}

std::shared_ptr<const AssetBundle> WebFetch::assetBundle() const { return isDone() ? state_->bundle : nullptr; }

std::optional<AssetBundle::Failure> WebFetch::bundleFailure() const {
  return isDone() ? state_->bundleFailure : std::nullopt;
}

void WebFetch::abort() { state_->abort(); }

} // namespace qm
