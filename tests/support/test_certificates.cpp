/*
 * Makes a small certificate authority and four leaf certificates by running the openssl command.
 * The first get() builds the single instance. Its constructor fixes the paths, writes the files
 * that openssl ca works from, creates the CA, and only then issues the leaves, because signing
 * reads the CA key and certificate from disk. A failing command throws out of get().
 */
#include "support/test_certificates.h"

#include "support/test_support.h"

#include <mutex>
#include <stdexcept>

namespace qmtest {

namespace {

// A command killed at the 30 second deadline comes back as -1, so it throws like an ordinary
// failure. The message carries the command line and its standard error.
void run(const std::vector<std::string>& argv) {
  auto r = runCommand(argv, "", std::chrono::seconds(30));
  if (r.exitCode != 0) {
    std::string line;
    for (auto& a : argv) line += a + " ";
    throw std::runtime_error("certificate command failed: " + line + "\n" + r.err);
  }
}

// EC keys: generating them takes milliseconds, RSA would take seconds.
std::vector<std::string> newKey(const std::filesystem::path& key) {
  return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string()};
}

} // namespace

const TestCertificates& TestCertificates::get() {
  static std::once_flag once;
  static std::unique_ptr<TestCertificates> instance;
  // If the constructor throws, call_once leaves the flag unset, and the next get() tries again in
  // the same directory.
  std::call_once(once, [] { instance.reset(new TestCertificates()); });
  return *instance;
}

TestCertificates::TestCertificates() {
  static TempDir dir; // lives until the program ends
  directory = dir.path();
  const auto d = [&](const std::string& name) { return (directory / name).string(); };
  caFile = d("ca.pem");
  localhost = {d("localhost.pem"), d("localhost.key")};
  expired = {d("expired.pem"), d("expired.key")};
  selfSigned = {d("selfsigned.pem"), d("selfsigned.key")};
  wrongHost = {d("wronghost.pem"), d("wronghost.key")};

  // The localhost and expired leaves have the same subject, which unique_subject = no permits.
  // With copy_extensions = none the host names come from the section passed as -extensions, not
  // from the request.
  writeFile(directory / "ca.cnf",
            "[ ca ]\ndefault_ca = test_ca\n"
            "[ test_ca ]\ndatabase = " +
                d("index.txt") + "\nnew_certs_dir = " + directory.string() + "\nserial = " + d("serial") +
                "\ndefault_md = sha256\npolicy = any\nunique_subject = no\ncopy_extensions = none\n"
                "[ any ]\ncommonName = supplied\n"
                "[ localhost_ext ]\nbasicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n"
                "subjectAltName = DNS:localhost,IP:127.0.0.1\n"
                "[ wrong_ext ]\nbasicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n"
                "subjectAltName = DNS:wrong.example\n");
  // openssl ca needs its database and serial file before the first signing. The serial is
  // hexadecimal and goes up with each leaf.
  writeFile(directory / "index.txt", "");
  writeFile(directory / "serial", "1000\n");

  std::vector<std::string> ca = {"openssl", "req", "-x509"};
  for (auto& a : newKey(d("ca.key"))) ca.push_back(a);
  for (const char* a :
       {"-days", "3650", "-subj", "/CN=Quillmere Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
        "keyUsage=critical,keyCertSign,cRLSign", "-out"}) {
    ca.push_back(a);
  }
  ca.push_back(caFile.string());
  run(ca);

  // Makes a key and a request, then has the CA sign it. openssl ca takes explicit start and end
  // dates, so a leaf can be issued already expired; -batch stops it asking for confirmation.
  auto signedLeaf = [&](const Pair& pair, const std::string& cn, const std::string& ext, const std::string& start,
                        const std::string& end) {
    std::vector<std::string> req = {"openssl", "req"};
    for (auto& a : newKey(pair.key)) req.push_back(a);
    for (const std::string& a : {std::string("-subj"), "/CN=" + cn, std::string("-out"), pair.cert.string() + ".csr"}) {
      req.push_back(a);
    }
    run(req);
    run({"openssl",     "ca",
         "-batch",      "-notext",
         "-config",     d("ca.cnf"),
         "-cert",       caFile.string(),
         "-keyfile",    d("ca.key"),
         "-in",         pair.cert.string() + ".csr",
         "-out",        pair.cert.string(),
         "-extensions", ext,
         "-startdate",  start,
         "-enddate",    end});
  };
  signedLeaf(localhost, "localhost", "localhost_ext", "20240101000000Z", "20990101000000Z");
  // Same name and extensions as the good leaf, so only the dates differ.
  signedLeaf(expired, "localhost", "localhost_ext", "20200101000000Z", "20210101000000Z");
  signedLeaf(wrongHost, "wrong.example", "wrong_ext", "20240101000000Z", "20990101000000Z");

  // Names the same hosts as the good leaf, but with -x509 its own key signs it.
  std::vector<std::string> self = {"openssl", "req", "-x509"};
  for (auto& a : newKey(selfSigned.key)) self.push_back(a);
  for (const char* a :
       {"-days", "365", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-out"}) {
    self.push_back(a);
  }
  self.push_back(selfSigned.cert.string());
  run(self);
}

} // namespace qmtest
