// One HTTP/1.1 request run on a worker of the shared thread pool, over TCP or TLS, following
// 301/302/307 redirects, with the body kept in memory or streamed into a file.
// Threading: set fields and headers, then Send once from the owner's thread; create the request
// with std::make_shared, because the worker keeps it alive until it has finished (the owner may
// drop it earlier). The completion and progress callbacks run on the worker. isDone and state are
// atomics; response(), exception() and uri() are guarded by a lock; isDone turns true after the
// other three are final. cancelDownload() may be called from any thread.
#pragma once

#include "media/header_map.h"
#include "media/request_state.h"
#include "media/response.h"
#include "platform/net/tcp_client.h"
#include "platform/net/uri.h"

#include <openssl/x509.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace HTTP {

class Request : public std::enable_shared_from_this<Request> {
public:
  using Bytes = Response::Bytes;
  using Callback = std::function<void(const std::string&)>;
  using ProgressCallback = std::function<void(int32_t)>;

  static constexpr char EOL[2] = {13, 10};

  std::string method = "GET";
  std::string protocol = "HTTP/1.1";
  std::optional<Bytes> bytes;
  std::atomic<bool> isDone{false};
  int32_t maximumRetryCount = 8;
  bool acceptGzip = false;
  bool useCache = false;
  std::atomic<RequestState> state{RequestState::Waiting};
  // Offered when a TLS server asks for a client certificate; OpenSSL needs its key as well.
  std::shared_ptr<X509> Certificate;
  std::shared_ptr<EVP_PKEY> CertificateKey;
  HeaderMap headers;
  // Largest body accepted (0: no limit); a longer one fails the request.
  int64_t maximumBodyBytes = 0;
  // A resumed transfer into a file that already holds this many bytes of the object (-1: none):
  // Send asks for the rest with "Range" (and "If-Range" = resumeValidator when given). A 206
  // whose Content-Range starts exactly there is appended; a 416 whose Content-Range is
  // "bytes */N" with N = resumeFrom says the file holds the whole object already: the file is
  // kept as it is and the answer's body left unread (Response::readBody false). Any other
  // answer rewrites the file from its start (a redirect drops the range for the attempts after
  // it); a 206 from anywhere else fails the request, so bytes of two versions are never joined.
  int64_t resumeFrom = -1;
  std::string resumeValidator;
  // Called on the worker with each attempt's response once its head is read, before its body
  // is streamed to the file; it may throw to refuse the answer.
  std::function<void(const Response&)> onHead;

  // The URI must be absolute; throws std::invalid_argument otherwise.
  Request(std::string method, std::string_view uri);
  Request(std::string method, std::string_view uri, bool useCache);
  Request(std::string method, std::string_view uri, Bytes bytes);

  qm::Uri uri() const;
  // The latest attempt's response; null before the first attempt and after a failure.
  std::shared_ptr<Response> response() const;
  // The error that ended the request; null on success.
  std::exception_ptr exception() const;
  // Its message, or the empty text.
  std::string exceptionMessage() const;

  void AddHeader(std::string_view name, std::string_view value) { headers.add(name, value); }
  void SetHeader(std::string_view name, std::string_view value) { headers.set(name, value); }
  // The FIRST value stored under the name, or the empty text.
  std::string GetHeader(std::string_view name) const { return headers.first(name); }
  std::vector<std::string>& GetHeaders(std::string_view name) { return headers.values(name); }
  // Sets the body to the text's bytes (UTF-8 as given).
  void Text(std::string_view text) { bytes = Bytes(text.begin(), text.end()); }

  // Starts the request on a worker and returns at once. With a file name the body is streamed
  // into it and progress gets whole percentages; without, the body lands in response()->bytes.
  // CB gets the body text (empty for a file) — and also after a failure, with the empty text
  // and exception() set and response() null, so a caller can tell the two apart.
  void Send(Callback CB, std::optional<std::string> fileName = std::nullopt, ProgressCallback progress = nullptr);
  // Stops the request in whatever phase it is: a connect, handshake or header read in progress
  // ends the request as failed ("Cancelled"), a body streamed to a file stops after the current
  // buffer (a sized body then ends as the protocol describes for a cancel), and no attempt
  // starts afterwards. Once it returns, the worker opens the destination file no more.
  void cancelDownload();
  // Whether it was cancelled, or ended by the stop of the transfer pool (the host's shutdown);
  // such an end logs one information line ("URI: cancelled"), no error.
  bool cancelled() const { return cancelled_.load(); }

  // TLS hooks: the first keeps the presented certificate in ServerCertificate and accepts it
  // exactly when standard validation found no error; the second offers Certificate.
  bool ValidateServerCertificate(X509* certificate, STACK_OF(X509) * chain, long sslPolicyErrors);
  X509* SendLocalCertificate(const std::string& targetHost) const;

  // The request line, headers, empty line and body, ready for the wire. Throws HTTPException
  // when a header would break a line (CR or LF in a name or value).
  void WriteToStream(std::ostream& outputStream) const;

  // The certificate most recently presented to any request (last writer wins).
  static std::shared_ptr<X509> ServerCertificate();
  // The entity-tag table shared by all requests: absolute URI text -> tag.
  static std::map<std::string, std::string> etags();
  static void setETag(const std::string& uri, const std::string& tag);
  static void clearETags();

private:
  void run(const Callback& CB, const std::optional<std::string>& fileName, const ProgressCallback& progress);
  // A resumed transfer's answer: keep the file's bytes for a 206 that continues them, throw for
  // one that does not, start the file afresh for any other status.
  void continueOrRestart(Response& answer, std::ofstream& file, const std::string& fileName);
  void attempt(const qm::Uri& target, const std::optional<std::string>& fileName, const ProgressCallback& progress);

  mutable std::mutex mutex_;
  qm::Uri uri_;
  std::shared_ptr<Response> response_;
  std::exception_ptr exception_;
  std::atomic<bool> cancelled_{false};
  // The running attempt's connection, so that a cancel can wake it; guarded by mutex_.
  qm::TcpClient* connection_ = nullptr;
};

} // namespace HTTP
