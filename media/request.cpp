#include "media/request.h"

#include "media/client_settings.h"
#include "media/http_exception.h"
#include "platform/core/log.h"
#include "platform/core/openssl_library.h"
#include "platform/core/thread_pool.h"
#include "platform/net/buffered_reader.h"
#include "platform/net/tcp_client.h"
#include "platform/net/tls_stream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace HTTP {

namespace {

std::mutex etagMutex;
std::map<std::string, std::string> etagTable;

std::mutex serverCertificateMutex;
std::shared_ptr<X509> lastServerCertificate;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// X509_NAME_oneline writes at most 511 characters and a terminator into buf, so a longer subject
// is cut.
std::string certificateText(const std::shared_ptr<X509>& certificate) {
  if (!certificate) return "Null";
  char buf[512];
  // A certificate exists only after a TLS connection, so OpenSSL is open already.
  const qm::OpenSslLibrary& ssl = qm::OpenSslLibrary::require();
  ssl.X509_NAME_oneline(ssl.X509_get_subject_name(certificate.get()), buf, sizeof buf);
  return buf;
}

const char* flag(bool b) { return b ? "True" : "False"; }

// Gives up a response (head and body) that brings fewer than the low-speed minimum within any
// window of the low-speed time: a server that drips bytes never meets the read time-out, and
// one that falls silent meets it within a window, since the connection waits no longer than
// that. Its error is of the connection's kind, so a resumable part is kept as after a cut.
class LowSpeedLimit {
public:
  explicit LowSpeedLimit(std::string host)
      : host_(std::move(host)), minimum_(ClientSettings::lowSpeedBytes()), window_(ClientSettings::lowSpeedTime()) {}

  std::chrono::milliseconds ioTimeout(std::chrono::milliseconds readTimeout) const {
    return window_.count() > 0 ? std::min(readTimeout, window_) : readTimeout;
  }
  // The first window starts once the request is sent.
  void start() {
    start_ = std::chrono::steady_clock::now();
    bytes_ = 0;
  }
  // After each read: a window that has passed with too few bytes ends the transfer.
  void arrived(size_t bytes) {
    if (window_.count() <= 0) return;
    bytes_ += static_cast<int64_t>(bytes);
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < window_) return;
    if (bytes_ < minimum_) throw tooSlow();
    start_ = now;
    bytes_ = 0;
  }
  // In the handler of a failed read: a time-out that ends a window with too few bytes is
  // reported as the slow transfer it is; anything else goes on as it was.
  [[noreturn]] void failed() const {
    if (window_.count() > 0 && bytes_ < minimum_ && std::chrono::steady_clock::now() - start_ >= window_)
      throw tooSlow();
    throw;
  }

private:
  std::runtime_error tooSlow() const {
    return std::runtime_error("Transfer from " + host_ + " too slow: fewer than " + std::to_string(minimum_) +
                              " bytes in " + std::to_string(window_.count()) + " ms (" + std::to_string(bytes_) +
                              " arrived)");
  }

  std::string host_;
  int64_t minimum_;
  std::chrono::milliseconds window_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int64_t bytes_ = 0;
};

// Other 3xx answers, such as 303 and 308, end the loop in run() and become the final response. A
// followed redirect repeats the same method and body.
bool isRedirect(int32_t status) { return status == 301 || status == 302 || status == 307; }

// A line break inside a name or value would end the header early and turn the rest into a line of
// its own. The message quotes at most 100 characters.
void checkLine(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos) {
    throw HTTPException("Header text with a line break is not sent: \"" + text.substr(0, 100) + "\"");
  }
}

} // namespace

Request::Request(std::string method, std::string_view uri) : method(std::move(method)), uri_(qm::Uri::parse(uri)) {}

Request::Request(std::string method, std::string_view uri, bool useCache) : Request(std::move(method), uri) {
  this->useCache = useCache;
}

Request::Request(std::string method, std::string_view uri, Bytes bytes) : Request(std::move(method), uri) {
  this->bytes = std::move(bytes);
}

qm::Uri Request::uri() const {
  std::lock_guard lock(mutex_);
  return uri_;
}

std::shared_ptr<Response> Request::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

std::exception_ptr Request::exception() const {
  std::lock_guard lock(mutex_);
  return exception_;
}

std::string Request::exceptionMessage() const {
  auto e = exception();
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "Unknown error";
  }
}

// The flag is set under the lock that attempt() holds when it publishes its connection and
// response. So either this call sees the pointer and acts on it, or the worker sees the flag right
// after; no cancel falls between the two.
void Request::cancelDownload() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (response_) response_->cancelDownload = true;
  if (connection_) connection_->interrupt();
}

bool Request::ValidateServerCertificate(X509* certificate, STACK_OF(X509) *, long sslPolicyErrors) {
  std::shared_ptr<X509> kept;
  if (certificate != nullptr) {
    const qm::OpenSslLibrary& ssl = qm::OpenSslLibrary::require();
    // The extra reference keeps the certificate alive after the handshake's own use of it; the
    // X509_free deleter gives it back.
    ssl.X509_up_ref(certificate);
    kept.reset(certificate, ssl.X509_free);
  }
  {
    std::lock_guard lock(serverCertificateMutex);
    lastServerCertificate = std::move(kept);
  }
  return sslPolicyErrors == X509_V_OK;
}

// The pointer is borrowed: Certificate keeps ownership, and without one this returns null.
X509* Request::SendLocalCertificate(const std::string&) const { return Certificate.get(); }

std::shared_ptr<X509> Request::ServerCertificate() {
  std::lock_guard lock(serverCertificateMutex);
  return lastServerCertificate;
}

std::map<std::string, std::string> Request::etags() {
  std::lock_guard lock(etagMutex);
  return etagTable;
}

void Request::setETag(const std::string& uri, const std::string& tag) {
  std::lock_guard lock(etagMutex);
  etagTable[uri] = tag;
}

void Request::clearETags() {
  std::lock_guard lock(etagMutex);
  etagTable.clear();
}

void Request::WriteToStream(std::ostream& out) const {
  const std::string eol(EOL, 2);
  out << upper(method) << ' ' << uri().pathAndQuery() << ' ' << protocol << eol;
  for (const auto& [name, values] : headers.entries()) {
    checkLine(name);
    for (const auto& value : values) {
      checkLine(value);
      out << name << ':' << value << eol;
    }
  }
  if (bytes && !bytes->empty()) {
    // A length the caller has set wins. Otherwise a 5-byte body gets "content-length: 5", while an
    // empty or absent body gets no length line.
    if (!headers.contains("Content-Length")) out << "content-length: " << bytes->size() << eol;
    out << eol;
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  } else {
    out << eol;
  }
}

void Request::Send(Callback CB, std::optional<std::string> fileName, ProgressCallback progress) {
  auto self = weak_from_this().lock();
  if (!self) throw std::logic_error("HTTP::Request must be created with std::make_shared to be sent");
  // Reset before the post, since the worker may finish and set isDone before Send() returns.
  isDone = false;
  state = RequestState::Waiting;
  if (acceptGzip) SetHeader("Accept-Encoding", "gzip");
  if (fileName && resumeFrom >= 0) {
    // With 500 bytes on disk this asks for "bytes=500-". If-Range makes the server send the whole
    // object instead when the validator no longer matches.
    SetHeader("Range", "bytes=" + std::to_string(resumeFrom) + "-");
    if (!resumeValidator.empty()) SetHeader("If-Range", resumeValidator);
  }
  qm::ThreadPool::shared().post([self, CB = std::move(CB), fileName = std::move(fileName),
                                 progress = std::move(progress)] { self->run(CB, fileName, progress); });
}

void Request::run(const Callback& CB, const std::optional<std::string>& fileName, const ProgressCallback& progress) {
  std::string text;
  try {
    for (int32_t attemptCount = 1; attemptCount < maximumRetryCount; ++attemptCount) {
      if (cancelled_.load()) throw HTTPException("Cancelled");
      const qm::Uri target = uri();
      if (useCache) {
        std::optional<std::string> tag;
        {
          std::lock_guard lock(etagMutex);
          auto it = etagTable.find(target.text());
          if (it != etagTable.end()) tag = it->second;
        }
        if (tag) SetHeader("If-None-Match", *tag);
      }
      SetHeader("Host", target.hostHeader());
      attempt(target, fileName, progress);
      auto current = response();
      if (!isRedirect(current->status)) break;
      qm::Uri next = qm::Uri::parse(current->GetHeader("Location"));
      // Only the web's own schemes are followed; a server may not send us to file: or ftp:.
      if (next.scheme() != "http" && next.scheme() != "https") {
        throw HTTPException("Redirect to \"" + next.text() + "\" is not followed: scheme \"" + next.scheme() +
                            "\" is not http or https");
      }
      // What came over TLS never sends us on in the clear.
      if (target.scheme() == "https" && next.scheme() != "https") {
        throw HTTPException("Redirect from https to \"" + next.text() + "\" is not followed");
      }
      std::lock_guard lock(mutex_);
      uri_ = next;
    }
    auto last = response();
    if (!last) throw HTTPException("No connection was made: maximumRetryCount allows no attempt");
    if (useCache) {
      std::string tag = last->GetHeader("etag");
      if (!tag.empty()) setETag(uri().text(), tag);
    }
    text = last->Text();
  } catch (...) {
    const std::string message = [] {
      try {
        throw;
      } catch (const std::exception& e) {
        return std::string(e.what());
      } catch (...) {
        return std::string("Unknown error");
      }
    }();
    // A cancel of this request, or the stop of the transfer pool at shutdown, ends it in
    // whatever phase it is (a handshake then fails on its shut socket): that is no error.
    if (cancelled_.load() || qm::ThreadPool::cancelRequested()) {
      cancelled_ = true;
      qm::Log::info(uri().text() + ": cancelled");
    } else {
      qm::Log::error(message);
      qm::Log::error("Unhandled Exception, aborting request.");
      qm::Log::error(message);
    }
    {
      std::lock_guard lock(mutex_);
      exception_ = std::current_exception();
      response_.reset();
    }
    state = RequestState::Done;
    isDone = true;
    if (CB) CB(std::string());
    return;
  }
  state = RequestState::Done;
  isDone = true;
  if (CB) CB(text);
}

void Request::attempt(const qm::Uri& target, const std::optional<std::string>& fileName,
                      const ProgressCallback& progress) {
  const std::string scheme = target.scheme();
  if (scheme != "http" && scheme != "https") {
    throw HTTPException("Unsupported URI scheme \"" + scheme + "\" in " + target.text());
  }
  if (target.host().empty()) throw HTTPException("No host in " + target.text());

  // Declared in this order so the file goes first, then the TLS stream, then the connection.
  qm::TcpClient tcp;
  // Lets a cancel reach the connection while this attempt uses it.
  struct Registration {
    Request& request;
    Registration(Request& r, qm::TcpClient& c) : request(r) {
      std::lock_guard lock(request.mutex_);
      if (request.cancelled_.load()) c.interrupt();
      request.connection_ = &c;
    }
    ~Registration() {
      std::lock_guard lock(request.mutex_);
      request.connection_ = nullptr;
    }
  } registration(*this, tcp);
  std::unique_ptr<qm::TlsStream> tls;
  std::ofstream file;
  LowSpeedLimit lowSpeed(target.hostHeader());
  tcp.connect(target.host(), target.port(), ClientSettings::connectTimeout(),
              lowSpeed.ioTimeout(ClientSettings::readTimeout()));

  if (scheme == "https") {
    qm::Log::info("is https");
    tls = std::make_unique<qm::TlsStream>(tcp);
    qm::Log::info("ostream");
    qm::Log::info(certificateText(Certificate));
    qm::Log::info(certificateText(Certificate));
    qm::TlsStream::Options options;
    options.host = target.host();
    options.hostIsIpLiteral = target.hostIsIpLiteral();
    options.caFile = ClientSettings::caFile();
    options.validate = [this](X509* certificate, STACK_OF(X509) * chain, long errors) {
      return ValidateServerCertificate(certificate, chain, errors);
    };
    options.clientCertificate = [this, host = target.host()](X509*& certificate, EVP_PKEY*& key) {
      certificate = SendLocalCertificate(host);
      key = CertificateKey.get();
    };
    tls->authenticateAsClient(options);
    const bool encrypted = tls->isEncrypted();
    const bool mutual = tls->isMutuallyAuthenticated();
    const bool isSigned = tls->isSigned();
    if (encrypted && mutual && isSigned) {
      qm::Log::info("Authenticated");
    } else {
      qm::Log::warning(std::string("Encrypted ") + flag(encrypted) + " mutuallyauthenticated " + flag(mutual) +
                       " issigned " + flag(isSigned));
    }
  }

  std::ostringstream head;
  WriteToStream(head);
  const std::string wire = head.str();
  if (tls) tls->writeAll(wire.data(), wire.size());
  else tcp.writeAll(wire.data(), wire.size());

  auto current = std::make_shared<Response>();
  current->maximumBodyBytes = maximumBodyBytes;
  {
    std::lock_guard lock(mutex_);
    response_ = current;
    if (cancelled_.load()) current->cancelDownload = true;
  }
  state = RequestState::Reading;

  qm::TlsStream* tlsStream = tls.get();
  lowSpeed.start();
  qm::BufferedReader reader([&tcp, tlsStream, &lowSpeed](char* buffer, size_t n) {
    size_t got = 0;
    try {
      got = tlsStream != nullptr ? tlsStream->read(buffer, n) : tcp.read(buffer, n);
    } catch (const std::exception&) {
      lowSpeed.failed();
    }
    lowSpeed.arrived(got);
    return got;
  });
  if (fileName) {
    {
      // Under the lock, so that after a cancel the file is never opened (or truncated) again.
      std::lock_guard lock(mutex_);
      if (cancelled_.load()) throw HTTPException("Cancelled");
      file.open(*fileName, std::ios::binary | (resumeFrom >= 0 ? std::ios::app : std::ios::trunc));
    }
    if (!file) {
      throw std::runtime_error("Cannot open " + *fileName + " for writing: " + std::strerror(errno));
    }
    // Only called inside ReadFromStream below, while `file` lives.
    current->headRead = [this, &file, path = *fileName, answer = current.get()] {
      if (resumeFrom >= 0) continueOrRestart(*answer, file, path);
      if (onHead) onHead(*answer);
    };
    current->ReadFromStream(reader, file, progress);
    file.flush();
    if (!file) {
      const int err = errno;
      throw std::system_error(err != 0 ? err : EIO, std::generic_category(), "Cannot write the body to " + *fileName);
    }
  } else {
    current->ReadFromStream(reader);
  }
}

void Request::continueOrRestart(Response& answer, std::ofstream& file, const std::string& fileName) {
  if (answer.status == 206) {
    // "bytes FIRST-LAST/TOTAL" must start where the file ends.
    const std::string range = answer.GetHeader("content-range");
    unsigned long long first = 0, last = 0;
    int consumed = 0;
    if (std::sscanf(range.c_str(), "bytes %llu-%llu/%*[0-9*]%n", &first, &last, &consumed) != 2 ||
        static_cast<size_t>(consumed) != range.size() || first != static_cast<unsigned long long>(resumeFrom) ||
        last < first) {
      throw HTTPException("Content-Range \"" + range.substr(0, 100) + "\" does not continue the file at byte " +
                          std::to_string(resumeFrom));
    }
    answer.bodyOffset = resumeFrom;
    return;
  }
  if (answer.status == 416) {
    // "bytes */TOTAL": nothing lies past the file's end when the object is exactly that long.
    const std::string range = answer.GetHeader("content-range");
    unsigned long long total = 0;
    int consumed = 0;
    if (std::sscanf(range.c_str(), "bytes */%llu%n", &total, &consumed) == 1 &&
        static_cast<size_t>(consumed) == range.size() && range.find_first_of("+-") == std::string::npos &&
        total == static_cast<unsigned long long>(resumeFrom)) {
      answer.bodyOffset = resumeFrom;
      answer.readBody = false;
      return;
    }
  }
  // A whole new answer: the old bytes go, and later attempts ask for everything.
  {
    std::lock_guard lock(mutex_);
    if (cancelled_.load()) throw HTTPException("Cancelled");
    file.close();
    file.open(fileName, std::ios::binary | std::ios::trunc);
  }
  if (!file) throw std::runtime_error("Cannot open " + fileName + " for writing: " + std::strerror(errno));
  resumeFrom = -1;
  headers.values("Range").clear();
  headers.values("If-Range").clear();
}

} // namespace HTTP
