// The services the application asks of the system: opening a URL, the device language,
// network reachability, the screen's sleep time-out, unloading unused assets, the renderer's
// support for image effects, and the pause state. In headless runs opened URLs are recorded instead of handed to the desktop.
// Main thread only, except reachability(), which workers may read.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace qm {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
} // namespace SleepTimeout

class Application {
public:
  Application();

  bool headless = true;

  // Desktop: hands the URL to xdg-open (as one argument, no shell). Always recorded. False when
  // no such program is on the PATH (headless runs only look for it and start nothing), so the
  // caller can show the address instead.
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // The device language as an ISO 639-1 code in lower case ("es", "en"), from the host's
  // setting or the environment (LANG); "en" when nothing says otherwise.
  const std::string& deviceLanguage() const { return deviceLanguage_; }
  // The locale name as given, without its encoding and modifier ("zh_TW", "pt_BR", "es"):
  // the region or script tells variants of a language apart (simplified or traditional Chinese).
  const std::string& deviceLocale() const { return deviceLocale_; }
  void setDeviceLanguage(const std::string& code);
  // The language's English name ("Spanish", "English", ...), "Unknown" for others.
  std::string systemLanguageName() const;

  Reachability reachability() const;
  // Fixes the answer (the host's --offline); otherwise it is read from the network interfaces.
  void setReachability(Reachability r);
  // Whether the answer was fixed by setReachability.
  bool reachabilityFixed() const { return fixedReachability_.load() >= 0; }

  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

  // Called when a view closes or gives way to another: the heap's free pages go back to the
  // system. Memory a closed video's decoder threads or a dropped picture freed would otherwise
  // stay with the process (each thread's allocation arena keeps what it freed), and a session
  // that opens one video after another would keep growing.
  void unloadUnusedAssets();
  int unloadRequests() const { return unloadRequests_; }

  // Whether the renderer can run camera image effects (and offers a depth texture to them);
  // the window says so once it knows, headless runs keep the defaults.
  bool supportsImageEffects() const { return supportsImageEffects_; }
  void setSupportsImageEffects(bool supported) { supportsImageEffects_ = supported; }
  bool supportsDepthTextures() const { return supportsDepthTextures_; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

private:
  std::vector<std::string> openedUrls_;
  std::string deviceLanguage_;
  std::string deviceLocale_;
  std::atomic<int> fixedReachability_{-1};
  int sleepTimeout_ = SleepTimeout::SystemSetting;
  int unloadRequests_ = 0;
  bool quitRequested_ = false;
  bool supportsImageEffects_ = true;
  bool supportsDepthTextures_ = false;
};

} // namespace qm
