// OpenSSL (libssl with libcrypto), opened the first time a TLS connection, a digest or a network
// fetch needs it rather than linked: the two libraries are about half of the symbol bindings a
// process would otherwise make before main(), and a headless run, `quillmere picture` or
// `--version` use neither. get() opens the library once, with every symbol bound then, and
// readies it with no teardown at exit (workers may still be inside a transfer while the process
// ends) before anything else in the process (libcurl, the push client's libmosquitto) can ready
// it; later calls return the same functions. Any thread; the first caller opens it.
//
// The members carry the OpenSSL names and the types of its headers, so a call reads as in
// OpenSSL's documentation: `ssl.SSL_read(...)`. Header macros that wrap a function (the app data,
// SSL_CTX_set_min_proto_version, the sk_ stacks) are spelt out at their call sites.
#pragma once

#include "platform/core/result.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace qm {

#define QM_OPENSSL_FUNCTIONS(X)                                                                                        \
  X(OPENSSL_init_crypto)                                                                                               \
  X(OPENSSL_init_ssl)                                                                                                  \
  X(OPENSSL_thread_stop)                                                                                               \
  X(OPENSSL_sk_num)                                                                                                    \
  X(OPENSSL_sk_value)                                                                                                  \
  X(ERR_clear_error)                                                                                                   \
  X(ERR_error_string_n)                                                                                                \
  X(ERR_get_error)                                                                                                     \
  X(ERR_peek_error)                                                                                                    \
  X(EVP_Digest)                                                                                                        \
  X(EVP_DigestInit_ex)                                                                                                 \
  X(EVP_DigestUpdate)                                                                                                  \
  X(EVP_DigestFinal_ex)                                                                                                \
  X(EVP_MD_CTX_new)                                                                                                    \
  X(EVP_MD_CTX_free)                                                                                                   \
  X(EVP_PKEY_up_ref)                                                                                                   \
  X(EVP_md5)                                                                                                           \
  X(EVP_sha256)                                                                                                        \
  X(TLS_client_method)                                                                                                 \
  X(SSL_CTX_new)                                                                                                       \
  X(SSL_CTX_free)                                                                                                      \
  X(SSL_CTX_up_ref)                                                                                                    \
  X(SSL_CTX_ctrl)                                                                                                      \
  X(SSL_CTX_get_cert_store)                                                                                            \
  X(SSL_CTX_load_verify_locations)                                                                                     \
  X(SSL_CTX_set_default_verify_paths)                                                                                  \
  X(SSL_CTX_set_client_cert_cb)                                                                                        \
  X(SSL_CTX_set_verify)                                                                                                \
  X(SSL_new)                                                                                                           \
  X(SSL_free)                                                                                                          \
  X(SSL_ctrl)                                                                                                          \
  X(SSL_set_ex_data)                                                                                                   \
  X(SSL_get_ex_data)                                                                                                   \
  X(SSL_set_fd)                                                                                                        \
  X(SSL_set1_host)                                                                                                     \
  X(SSL_get0_param)                                                                                                    \
  X(SSL_connect)                                                                                                       \
  X(SSL_read)                                                                                                          \
  X(SSL_write)                                                                                                         \
  X(SSL_shutdown)                                                                                                      \
  X(SSL_get_error)                                                                                                     \
  X(SSL_get0_peer_certificate)                                                                                         \
  X(SSL_get_peer_cert_chain)                                                                                           \
  X(SSL_get_verify_result)                                                                                             \
  X(SSL_CTX_sess_set_new_cb)                                                                                           \
  X(SSL_set_session)                                                                                                   \
  X(SSL_get1_session)                                                                                                  \
  X(SSL_session_reused)                                                                                                \
  X(SSL_version)                                                                                                       \
  X(SSL_SESSION_free)                                                                                                  \
  X(SSL_SESSION_dup)                                                                                                   \
  X(SSL_SESSION_is_resumable)                                                                                          \
  X(X509_up_ref)                                                                                                       \
  X(X509_free)                                                                                                         \
  X(X509_get_default_cert_dir)                                                                                         \
  X(X509_get_subject_name)                                                                                             \
  X(X509_NAME_oneline)                                                                                                 \
  X(X509_get_extension_flags)                                                                                          \
  X(X509_verify_cert_error_string)                                                                                     \
  X(X509_VERIFY_PARAM_set1_ip_asc)                                                                                     \
  X(X509_STORE_get0_objects)                                                                                           \
  X(X509_STORE_load_file)                                                                                              \
  X(X509_OBJECT_get0_X509)

class OpenSslLibrary {
public:
  // The library's functions, or why it cannot be used (not installed, a function missing, or
  // it would not initialise).
  static Result<const OpenSslLibrary*> get();
  // The same, for callers that report failure by exception: throws std::runtime_error.
  static const OpenSslLibrary& require();

#define QM_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
  QM_OPENSSL_FUNCTIONS(QM_OPENSSL_MEMBER)
#undef QM_OPENSSL_MEMBER
};

} // namespace qm
