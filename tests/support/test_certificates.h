// Certificates for TLS tests, made once per test program by the openssl command: a CA, a
// localhost leaf signed by it (SAN DNS:localhost, IP:127.0.0.1), an expired leaf, a self-signed
// leaf and a leaf for another host name. Files live in a temporary directory until the program
// ends. get() is safe to call from any test; the first call generates.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qmtest {

class TestCertificates {
public:
  struct Pair {
    std::filesystem::path cert;
    std::filesystem::path key;
  };

  static const TestCertificates& get();

  std::filesystem::path caFile; // the authority to trust
  Pair localhost;               // valid for localhost and 127.0.0.1
  Pair expired;                 // signed by the CA, validity ended in 2021
  Pair selfSigned;              // localhost, but signed by itself
  Pair wrongHost;               // signed by the CA for wrong.example only
  std::filesystem::path directory;

private:
  TestCertificates();
};

} // namespace qmtest
