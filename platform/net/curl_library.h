// libcurl, opened the first time a fetch goes over the network rather than linked: libcurl and
// the libraries it pulls in (LDAP, Kerberos, SSH, RTMP, GnuTLS...) are most of what a process
// would otherwise map and relocate at start, and a headless run or `quillmere fetch` never uses
// them. get() opens the library once (with every symbol bound then) and initialises it; later
// calls return the same functions. Any thread; the first caller opens it.
#pragma once

#include "platform/core/result.h"

#include <curl/curl.h>

namespace qm {

class CurlLibrary {
public:
  // The library's functions, or why it cannot be used (not installed, a symbol missing).
  static Result<const CurlLibrary*> get();

  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

} // namespace qm
