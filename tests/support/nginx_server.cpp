/*
 * Writes an nginx configuration into a temporary folder and runs nginx on it as a
 * BackgroundProcess. The constructor does all the work in order: folders, ports, configuration
 * text, launch, then a wait until the ports accept, so a constructed server is ready for url()
 * and, with a certificate, tlsUrl().
 */
#include "support/nginx_server.h"

#include <stdexcept>
#include <unistd.h>

namespace qmtest {

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again: "a" to "aa" turns "aba" into "aabaa". `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

} // namespace

NginxServer::NginxServer(const Options& options) {
  const auto d = dir_.path();
  root_ = d / "www";
  std::filesystem::create_directories(root_);
  std::filesystem::create_directories(d / "tmp");
  port_ = freeLoopbackPort();
  const bool tls = !options.tlsCert.empty();
  if (tls) {
    do {
      tlsPort_ = freeLoopbackPort();
    } while (tlsPort_ == port_);
  }

  std::string server = "    listen 127.0.0.1:" + std::to_string(port_) + ";\n";
  if (tls) {
    server += "    listen 127.0.0.1:" + std::to_string(tlsPort_) + " ssl;\n";
    server += "    ssl_certificate " + options.tlsCert.string() + ";\n";
    server += "    ssl_certificate_key " + options.tlsKey.string() + ";\n";
  }
  std::string extra = replaceAll(options.serverConfig, "@PORT@", std::to_string(port_));
  // "@PORT@" does not occur inside "@TLSPORT@", so the first replacement leaves this mark whole.
  extra = replaceAll(extra, "@TLSPORT@", std::to_string(tlsPort_));
  const std::string t = (d / "tmp").string();
  std::string conf;
  // In the foreground nginx stays the process that was started; as a daemon it would fork and
  // exit, and waitForPort would take it for dead.
  conf += "daemon off;\nworker_processes 1;\n";
  // A root master would hand the workers to "nobody", who may not read our temporary files.
  if (::geteuid() == 0) conf += "user root;\n";
  conf += "pid " + (d / "nginx.pid").string() + ";\n";
  conf += "error_log " + (d / "error.log").string() + " warn;\n";
  conf += "events { worker_connections 256; }\n";
  conf += "http {\n  access_log off;\n  default_type application/octet-stream;\n  sendfile on;\n";
  conf += "  keepalive_timeout 5s;\n";
  conf += "  client_body_temp_path " + t + "/body;\n  proxy_temp_path " + t + "/proxy;\n";
  conf += "  fastcgi_temp_path " + t + "/fastcgi;\n  uwsgi_temp_path " + t + "/uwsgi;\n";
  conf += "  scgi_temp_path " + t + "/scgi;\n";
  conf += "  server {\n" + server + "    server_name localhost;\n    root " + root_.string() + ";\n";
  // Placed inside the server block, so serverConfig may hold what is valid there, such as location
  // blocks.
  conf += extra + "\n  }\n}\n";
  writeFile(d / "nginx.conf", conf);

  // -e sets the log used before the configuration is read.
  process_ =
      std::make_unique<BackgroundProcess>(std::vector<std::string>{"nginx", "-e", (d / "error.log").string(), "-p",
                                                                   d.string(), "-c", (d / "nginx.conf").string()},
                                          d / "nginx.out", options.lifetime);
  process_->waitForPort(port_);
  if (tls) process_->waitForPort(tlsPort_);
}

// Ends nginx before the members are destroyed, thus while its folder still exists.
NginxServer::~NginxServer() { process_.reset(); }

std::string NginxServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string NginxServer::tlsUrl(const std::string& path) const {
  return "https://localhost:" + std::to_string(tlsPort_) + path;
}

std::string NginxServer::errorLog() const { return readFile(dir_.path() / "error.log"); }

} // namespace qmtest
