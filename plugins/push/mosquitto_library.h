// libmosquitto, opened when the first MQTT client is made rather than linked into the push
// module: it brings OpenSSL with it, and a run that never reaches a broker (offline, or a
// scene without the push service) loads neither. get() readies OpenSSL first, for the engine's
// exit policy, then opens the library with every symbol bound and initialises it once; later
// calls return the same functions. Any thread; the first caller opens it.
//
// The members carry libmosquitto's names and the types of its header, so a call reads as in its
// documentation: `mosq.mosquitto_connect_async(...)`.
#pragma once

#include "platform/core/result.h"

#include <mosquitto.h>

#define QM_MOSQUITTO_FUNCTIONS(X)                                                                                      \
  X(mosquitto_lib_init)                                                                                                \
  X(mosquitto_strerror)                                                                                                \
  X(mosquitto_reason_string)                                                                                           \
  X(mosquitto_connack_string)                                                                                          \
  X(mosquitto_new)                                                                                                     \
  X(mosquitto_destroy)                                                                                                 \
  X(mosquitto_threaded_set)                                                                                            \
  X(mosquitto_int_option)                                                                                              \
  X(mosquitto_username_pw_set)                                                                                         \
  X(mosquitto_will_set)                                                                                                \
  X(mosquitto_tls_set)                                                                                                 \
  X(mosquitto_tls_opts_set)                                                                                            \
  X(mosquitto_log_callback_set)                                                                                        \
  X(mosquitto_connect_v5_callback_set)                                                                                 \
  X(mosquitto_disconnect_v5_callback_set)                                                                              \
  X(mosquitto_message_v5_callback_set)                                                                                 \
  X(mosquitto_subscribe_v5_callback_set)                                                                               \
  X(mosquitto_publish_v5_callback_set)                                                                                 \
  X(mosquitto_connect_async)                                                                                           \
  X(mosquitto_reconnect_async)                                                                                         \
  X(mosquitto_loop)                                                                                                    \
  X(mosquitto_socket)                                                                                                  \
  X(mosquitto_disconnect)                                                                                              \
  X(mosquitto_subscribe_multiple)                                                                                      \
  X(mosquitto_unsubscribe_multiple)                                                                                    \
  X(mosquitto_publish)

class MosquittoLibrary {
public:
  // The library's functions, or why it cannot be used (not installed, a function missing, or
  // OpenSSL would not initialise).
  static qm::Result<const MosquittoLibrary*> get();
  // The same, for callers that report failure by exception: throws std::runtime_error.
  static const MosquittoLibrary& require();

#define QM_MOSQUITTO_MEMBER(name) decltype(&::name) name = nullptr;
  QM_MOSQUITTO_FUNCTIONS(QM_MOSQUITTO_MEMBER)
#undef QM_MOSQUITTO_MEMBER
};
