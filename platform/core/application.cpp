/*
 * Answers questions about the host from the environment and the network interfaces, and hands URLs
 * to the desktop. The constructor derives language and locale through setDeviceLanguage, which can
 * be called again later to replace both. A reachability fixed by setReachability takes precedence
 * over the interfaces; it is held in an atomic because workers may read it.
 */
#include "platform/core/application.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ifaddrs.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qm {

void Application::unloadUnusedAssets() {
  ++unloadRequests_;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

Application::Application() {
  const char* lang = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset, so LANG still gets its turn.
  if (!lang || !*lang) lang = std::getenv("LANG");
  setDeviceLanguage(lang && *lang ? lang : "en");
}

namespace {
// The program as posix_spawnp would find it: an executable file in one of the PATH's folders.
bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  // `<=` lets a trailing colon yield one last empty folder, which means the current one:
  // "/usr/bin:" is tried as "/usr/bin", then ".". Without a colon left, `from` becomes size + 1
  // and the loop ends.
  while (from <= folders.size()) {
    size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    std::string folder = folders.substr(from, to - from);
    if (folder.empty()) folder = ".";
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}
} // namespace

bool Application::openURL(const std::string& url) {
  // Recorded before anything can fail, so openedUrls() also lists addresses for which this returns
  // false.
  openedUrls_.push_back(url);
  Log::info("Open URL " + url);
  if (!onPath("xdg-open")) {
    Log::info("No xdg-open to take " + url);
    return false;
  }
  if (headless) return true;
  // Arguments go straight to the program: nothing in the URL reaches a shell.
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  // posix_spawnp returns the error number itself, hence the comparison with 0. Success means only
  // that the program started, not that a page opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    Log::warning("Cannot start xdg-open for " + url);
    return false;
  }
  // Reap it without blocking the frame: xdg-open returns at once after handing over.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}

// Letters up to the first other character give the language, and the text before "." or "@" gives
// the locale: "pt_BR.UTF-8" becomes "pt" and "pt_BR". "C.UTF-8" names no language, so both become
// "en".
void Application::setDeviceLanguage(const std::string& code) {
  std::string c;
  for (char ch : code) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (c.size() < 2 || c == "c" || c == "posix") c = "en";
  deviceLanguage_ = c.substr(0, 2);
  deviceLocale_ = code.substr(0, code.find_first_of(".@"));
  if (deviceLocale_.size() < 2 || deviceLocale_ == "C" || deviceLocale_ == "POSIX") deviceLocale_ = deviceLanguage_;
}

std::string Application::systemLanguageName() const {
  static const std::pair<const char*, const char*> names[] = {
      {"es", "Spanish"}, {"en", "English"},    {"ca", "Catalan"}, {"fr", "French"}, {"de", "German"},
      {"it", "Italian"}, {"pt", "Portuguese"}, {"eu", "Basque"},  {"nl", "Dutch"},  {"ru", "Russian"},
      {"zh", "Chinese"}, {"ja", "Japanese"},   {"ko", "Korean"},  {"ar", "Arabic"}};
  for (auto& [code, name] : names)
    if (deviceLanguage_ == code) return name;
  return "Unknown";
}

Reachability Application::reachability() const {
  // -1 means not fixed; zero and above is a Reachability value.
  int fixed = fixedReachability_.load();
  if (fixed >= 0) return static_cast<Reachability>(fixed);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  bool up = false;
  // One running interface besides loopback is enough, and its kind is not examined. Entries
  // without an address are skipped, as ifa_addr may be null.
  for (auto* a = list; a; a = a->ifa_next)
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
      up = true;
  freeifaddrs(list);
  return up ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

void Application::setReachability(Reachability r) { fixedReachability_ = static_cast<int>(r); }

} // namespace qm
