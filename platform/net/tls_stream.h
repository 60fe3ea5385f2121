// A TLS client stream over a TcpClient (OpenSSL 3, opened by the first stream; the constructor
// throws std::runtime_error when it cannot be). The handshake runs standard validation —
// trusted chain from the system store or the given CA file (NetworkConfig says which), validity dates, and the peer's
// host name or IP address — and hands the presented certificate with the verdict to a hook that
// decides. SNI is sent for host names. Closing the stream closes the connection under it.
// A connection that allows it resumes the last session an accepted connection to the same host
// and address got under the same trust (a process-wide table, guarded by a lock), which saves
// the certificate exchange and its checks. One owner thread at a time.
#pragma once

#include "platform/core/openssl_library.h"
#include "platform/net/tcp_client.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstddef>
#include <functional>
#include <string>

namespace qm {

class TlsStream {
public:
  struct Options {
    std::string host; // the URI's host, checked against the certificate; never empty
    bool hostIsIpLiteral = false;
    std::string caFile; // trusted authorities (PEM), empty for the system store
    // Gets the presented certificate, the chain (leaf first) and X509_V_OK or the first error of
    // standard validation; returns whether to accept. Without a hook, exactly X509_V_OK is accepted.
    std::function<bool(X509* certificate, STACK_OF(X509) * chain, long verifyResult)> validate;
    // Called when the server asks for a client certificate; may leave both null.
    std::function<void(X509*& certificate, EVP_PKEY*& key)> clientCertificate;
    // Whether the connection may resume the session of an earlier accepted one to the same host
    // and address under the same trust (and keep its own for later ones). Only for a client that
    // offers no certificate of its own: a resumed session would carry another's identity.
    bool mayResume = false;
  };

  explicit TlsStream(TcpClient& connection);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  // Throws std::runtime_error when the handshake fails or the hook rejects the certificate.
  void authenticateAsClient(const Options& options);
  // Returns 0 only at a clean close (close_notify); a peer that just drops the connection is an
  // error, so a cut-off transfer can never pass for a complete one.
  size_t read(void* buffer, size_t size);
  void writeAll(const void* data, size_t size);
  void close();

  bool isEncrypted() const { return ssl_ != nullptr && handshakeDone_; }
  bool isMutuallyAuthenticated() const { return clientCertificateSent_; }
  bool isSigned() const { return isEncrypted(); }
  // Whether the handshake resumed an earlier session (no certificate was sent again; the hook
  // got the one validated when the session was made).
  bool resumed() const;

private:
  static int clientCertificateCallback(SSL* session, X509** certificate, EVP_PKEY** key);
  // OpenSSL hands over each session (ticket) the server gives; kept for later connections when
  // this one was accepted and may be resumed.
  static int newSessionCallback(SSL* ssl, SSL_SESSION* session);
  void keepSession(SSL_SESSION* session);
  // The process-wide context for a trusted-CA file (empty: the system's store), with the
  // system's store added when NetworkConfig says so, and a reference added for the caller.
  static SSL_CTX* sharedContext(const OpenSslLibrary& lib, const std::string& caFile);
  [[noreturn]] void fail(const std::string& what, int sslResult);
  void freeSession();

  TcpClient& connection_;
  const OpenSslLibrary& openssl_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool handshakeDone_ = false;
  bool broken_ = false; // after a fatal error OpenSSL forbids a shutdown
  bool clientCertificateSent_ = false;
  std::function<void(X509*&, EVP_PKEY*&)> clientCertificate_;
  std::string sessionKey_; // host and address; empty: sessions neither resumed nor kept
};

} // namespace qm
