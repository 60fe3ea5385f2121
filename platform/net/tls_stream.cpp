#include "platform/net/tls_stream.h"

#include "platform/core/openssl_library.h"
#include "platform/net/network_config.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qm {

namespace {

std::string sslErrors(const OpenSslLibrary& lib) {
  std::string text;
  while (unsigned long e = lib.ERR_get_error()) {
    char buf[256];
    lib.ERR_error_string_n(e, buf, sizeof buf);
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return text;
}

// The last resumable session of each (context, host and address); the references are ours.
struct SessionTable {
  std::mutex mutex;
  std::map<std::pair<SSL_CTX*, std::string>, SSL_SESSION*> sessions;
};

SessionTable& sessionTable() {
  static auto* table = new SessionTable; // kept for the process's life, as the contexts are
  return *table;
}

} // namespace

TlsStream::TlsStream(TcpClient& connection) : connection_(connection), openssl_(OpenSslLibrary::require()) {
  // OpenSSL writes to the socket with write(); a peer that has gone must give an error, not
  // a SIGPIPE that ends the process.
  NetworkConfig::initProcess();
}

TlsStream::~TlsStream() {
  close();
  // Pool threads can outlive OpenSSL's exit-time cleanup, which then no longer frees their
  // per-thread state (error queue, random generators); release it with the stream. OpenSSL
  // makes it again on the next use.
  openssl_.OPENSSL_thread_stop();
}

int TlsStream::clientCertificateCallback(SSL* session, X509** certificate, EVP_PKEY** key) {
  // SSL_get_app_data(): the stream stored at index 0 when the session was made.
  auto* self = static_cast<TlsStream*>(OpenSslLibrary::require().SSL_get_ex_data(session, 0));
  if (self == nullptr || !self->clientCertificate_) return 0;
  X509* cert = nullptr;
  EVP_PKEY* pkey = nullptr;
  self->clientCertificate_(cert, pkey);
  if (cert == nullptr || pkey == nullptr) return 0;
  // OpenSSL frees what the callback hands over.
  self->openssl_.X509_up_ref(cert);
  self->openssl_.EVP_PKEY_up_ref(pkey);
  *certificate = cert;
  *key = pkey;
  self->clientCertificateSent_ = true;
  return 1;
}

int TlsStream::newSessionCallback(SSL* ssl, SSL_SESSION* session) {
  auto* self = static_cast<TlsStream*>(OpenSslLibrary::require().SSL_get_ex_data(ssl, 0));
  // Before the hook has accepted the server (a TLS 1.2 session comes inside the handshake) it
  // is not kept here; authenticateAsClient keeps it once accepted.
  if (self == nullptr || !self->handshakeDone_) return 0;
  self->keepSession(session);
  return 1;
}

void TlsStream::keepSession(SSL_SESSION* session) {
  if (sessionKey_.empty() || clientCertificateSent_ || openssl_.SSL_SESSION_is_resumable(session) != 1) {
    openssl_.SSL_SESSION_free(session);
    return;
  }
  SessionTable& table = sessionTable();
  SSL_SESSION* replaced = nullptr;
  {
    std::lock_guard lock(table.mutex);
    SSL_SESSION*& slot = table.sessions[{ctx_, sessionKey_}];
    replaced = slot;
    slot = session;
  }
  if (replaced != nullptr) openssl_.SSL_SESSION_free(replaced);
}

bool TlsStream::resumed() const { return ssl_ != nullptr && openssl_.SSL_session_reused(ssl_) == 1; }

void TlsStream::fail(const std::string& what, int sslResult) {
  broken_ = true;
  int err = openssl_.SSL_get_error(ssl_, sslResult);
  int savedErrno = errno;
  std::string detail = sslErrors(openssl_);
  if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE ||
      (err == SSL_ERROR_SYSCALL && (savedErrno == EAGAIN || savedErrno == EWOULDBLOCK))) {
    throw std::runtime_error(what + " on " + connection_.peer() + " timed out");
  }
  if (err == SSL_ERROR_SYSCALL && detail.empty()) {
    detail = savedErrno != 0 ? std::strerror(savedErrno) : "connection closed by peer";
  }
  throw std::runtime_error(what + " on " + connection_.peer() + " failed: " + detail);
}

namespace {

// One client context per trust setting (CA file, and whether the system's store is added),
// made once, by the first connection that needs it, and shared by every connection: loading the
// certificate store for each connection made parallel transfers queue on OpenSSL's locks. A
// context is safe to share once configured; each stream holds a reference.
SSL_CTX* makeContext(const OpenSslLibrary& lib, const std::string& caFile, bool systemStore) {
  SSL_CTX* ctx = lib.SSL_CTX_new(lib.TLS_client_method());
  if (ctx == nullptr) throw std::runtime_error("Cannot create a TLS context: " + sslErrors(lib));
  // SSL_CTX_set_min_proto_version()
  lib.SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  if (systemStore && lib.SSL_CTX_set_default_verify_paths(ctx) != 1) {
    lib.SSL_CTX_free(ctx);
    throw std::runtime_error("Cannot load the system trust store: " + sslErrors(lib));
  }
  if (!caFile.empty() && lib.SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1) {
    lib.SSL_CTX_free(ctx);
    throw std::runtime_error("Cannot load CA file " + caFile + ": " + sslErrors(lib));
  }
  // Validation always runs; the verdict goes to the hook after the handshake, before a single
  // byte of the request is written.
  lib.SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
  // OpenSSL fills each certificate's extension cache on first use; doing it here, before the
  // context is shared, leaves the trusted certificates read-only for concurrent handshakes.
  // (sk_X509_OBJECT_num and _value, on the untyped stack beneath.)
  const auto* objects =
      reinterpret_cast<const OPENSSL_STACK*>(lib.X509_STORE_get0_objects(lib.SSL_CTX_get_cert_store(ctx)));
  for (int i = 0; i < lib.OPENSSL_sk_num(objects); ++i)
    if (X509* cert = lib.X509_OBJECT_get0_X509(static_cast<const X509_OBJECT*>(lib.OPENSSL_sk_value(objects, i))))
      (void)lib.X509_get_extension_flags(cert);
  return ctx;
}

} // namespace

SSL_CTX* TlsStream::sharedContext(const OpenSslLibrary& lib, const std::string& caFile) {
  static auto* mutex = new std::mutex;
  static auto* contexts = new std::map<std::pair<std::string, bool>, SSL_CTX*>; // kept for the process's life
  const bool systemStore = caFile.empty() || NetworkConfig::systemStoreTrusted();
  std::lock_guard lock(*mutex);
  auto it = contexts->find({caFile, systemStore});
  if (it == contexts->end()) {
    SSL_CTX* ctx = makeContext(lib, caFile, systemStore);
    lib.SSL_CTX_set_client_cert_cb(ctx, &TlsStream::clientCertificateCallback);
    // SSL_CTX_set_session_cache_mode(): sessions go to newSessionCallback, not OpenSSL's table.
    lib.SSL_CTX_ctrl(ctx, SSL_CTRL_SET_SESS_CACHE_MODE, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE,
                     nullptr);
    lib.SSL_CTX_sess_set_new_cb(ctx, &TlsStream::newSessionCallback);
    it = contexts->emplace(std::make_pair(caFile, systemStore), ctx).first;
  }
  lib.SSL_CTX_up_ref(it->second);
  return it->second;
}

void TlsStream::authenticateAsClient(const Options& options) {
  // An empty name would switch the host check off.
  if (options.host.empty()) throw std::runtime_error("TLS needs the server's host name");
  freeSession();
  openssl_.ERR_clear_error();
  ctx_ = sharedContext(openssl_, options.caFile);
  clientCertificate_ = options.clientCertificate;

  ssl_ = openssl_.SSL_new(ctx_);
  if (ssl_ == nullptr) throw std::runtime_error("Cannot create a TLS session: " + sslErrors(openssl_));
  openssl_.SSL_set_ex_data(ssl_, 0, this); // SSL_set_app_data()
  if (options.hostIsIpLiteral) {
    if (openssl_.X509_VERIFY_PARAM_set1_ip_asc(openssl_.SSL_get0_param(ssl_), options.host.c_str()) != 1) {
      throw std::runtime_error("Bad IP address for TLS: " + options.host);
    }
  } else {
    // The second is SSL_set_tlsext_host_name(), the name sent for SNI.
    if (openssl_.SSL_set1_host(ssl_, options.host.c_str()) != 1 ||
        openssl_.SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                          const_cast<char*>(options.host.c_str())) != 1) {
      throw std::runtime_error("Bad host name for TLS: " + options.host);
    }
  }
  if (openssl_.SSL_set_fd(ssl_, connection_.fd()) != 1) {
    throw std::runtime_error("Cannot attach TLS to the connection: " + sslErrors(openssl_));
  }
  sessionKey_ = options.mayResume ? options.host + "|" + connection_.peer() : std::string();
  if (!sessionKey_.empty()) {
    SessionTable& table = sessionTable();
    SSL_SESSION* copy = nullptr;
    {
      // Each connection resumes its own copy: connections at once never share one session
      // object. A session the server no longer knows just leads to a full handshake.
      std::lock_guard lock(table.mutex);
      auto it = table.sessions.find({ctx_, sessionKey_});
      if (it != table.sessions.end()) copy = openssl_.SSL_SESSION_dup(it->second);
    }
    if (copy != nullptr) {
      openssl_.SSL_set_session(ssl_, copy); // takes a reference of its own
      openssl_.SSL_SESSION_free(copy);
    }
  }
  int rc = openssl_.SSL_connect(ssl_);
  if (rc != 1) fail("TLS handshake", rc);

  X509* peer = openssl_.SSL_get0_peer_certificate(ssl_);
  long verdict = openssl_.SSL_get_verify_result(ssl_);
  if (peer == nullptr && verdict == X509_V_OK) verdict = X509_V_ERR_UNSPECIFIED;
  bool accepted =
      options.validate ? options.validate(peer, openssl_.SSL_get_peer_cert_chain(ssl_), verdict) : verdict == X509_V_OK;
  if (!accepted) {
    std::string reason = openssl_.X509_verify_cert_error_string(verdict);
    close();
    throw std::runtime_error("The server certificate of " + options.host + " was rejected: " + reason);
  }
  handshakeDone_ = true;
  // TLS 1.3 sends its sessions after the handshake (newSessionCallback keeps them); an earlier
  // version's session is the handshake's own.
  if (!sessionKey_.empty() && openssl_.SSL_version(ssl_) < TLS1_3_VERSION && !resumed())
    if (SSL_SESSION* session = openssl_.SSL_get1_session(ssl_)) keepSession(session);
}

size_t TlsStream::read(void* buffer, size_t size) {
  if (ssl_ == nullptr) throw std::runtime_error("Read on a closed TLS stream");
  if (size > static_cast<size_t>(INT32_MAX)) size = INT32_MAX;
  openssl_.ERR_clear_error();
  errno = 0;
  int n = openssl_.SSL_read(ssl_, buffer, static_cast<int>(size));
  if (n > 0) return static_cast<size_t>(n);
  int err = openssl_.SSL_get_error(ssl_, n);
  if (err == SSL_ERROR_ZERO_RETURN) return 0;
  if ((err == SSL_ERROR_SYSCALL && errno == 0) ||
      (err == SSL_ERROR_SSL && ERR_GET_REASON(openssl_.ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
    openssl_.ERR_clear_error();
    broken_ = true;
    throw std::runtime_error("TLS connection to " + connection_.peer() + " closed without close_notify");
  }
  fail("TLS read", n);
}

void TlsStream::writeAll(const void* data, size_t size) {
  if (ssl_ == nullptr) throw std::runtime_error("Write on a closed TLS stream");
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    openssl_.ERR_clear_error();
    int chunk = static_cast<int>(size > (1u << 30) ? (1u << 30) : size);
    int n = openssl_.SSL_write(ssl_, p, chunk);
    if (n <= 0) fail("TLS write", n);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void TlsStream::close() {
  freeSession();
  connection_.close();
}

void TlsStream::freeSession() {
  if (ssl_ != nullptr) {
    // A polite close_notify only when the session is up; errors here change nothing.
    if (handshakeDone_ && !broken_) openssl_.SSL_shutdown(ssl_);
    openssl_.SSL_free(ssl_);
    ssl_ = nullptr;
    openssl_.ERR_clear_error();
  }
  if (ctx_ != nullptr) {
    openssl_.SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  handshakeDone_ = false;
  broken_ = false;
  clientCertificateSent_ = false;
  sessionKey_.clear();
}

} // namespace qm
