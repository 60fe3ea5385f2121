// A TLS client stream over a TcpClient (OpenSSL 3, opened by the first stream; the constructor
// throws std::runtime_error when it cannot be). The handshake runs standard validation —
// trusted chain from the system store or the given CA file (NetworkConfig says which), validity dates, and the peer's
// host name or IP address — and hands the presented certificate with the verdict to a hook that
// decides. SNI is sent for host names. Closing the stream closes the connection under it.
// One owner thread at a time.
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

private:
  static int clientCertificateCallback(SSL* session, X509** certificate, EVP_PKEY** key);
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
};

} // namespace qm
