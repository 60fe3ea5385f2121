/*
 * Switches a banner between its three forms by turning its scene objects on and off. closeBanner,
 * hideBanner and openBanner each set the whole form, so they may be called from any state. update
 * moves between closed and hidden by the banner's own clock, while openBanner first closes the
 * other banners on show. They share hidingBanner, which tells openBanner which banners to leave
 * alone.
 */
#include "app/shell/banner.h"

#include "app/shell/speak_button.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {
void show(qm::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}
} // namespace

void Banner::closeBanner() {
  hidingBanner = false;
  show(image, true);
  show(text, true);
  show(OpenButton, true);
  show(speakButton, true);
  show(description, false);
  show(closeButton, false);
  show(closeImage, false);
}

void Banner::hideBanner() {
  hidingBanner = true;
  show(image, false);
  show(text, false);
  show(OpenButton, false);
  show(speakButton, false);
  show(description, false);
  show(closeButton, false);
  show(closeImage, false);
}

void Banner::openBanner() {
  // At most one banner is open; hidden ones (outside their window) stay hidden.
  for (qm::SceneObject* o : engine().findWithTag("Banner")) {
    Banner* other = o->getComponent<Banner>();
    if (!other) {
      qm::Log::warning("Object tagged Banner without a Banner: " + o->path());
      continue;
    }
    qm::Log::info(other->hidingBanner ? "true" : "false");
    // This banner is in the list too when it is tagged, so the loop has to come before its own
    // open form is set.
    if (!other->hidingBanner) other->closeBanner();
  }
  hidingBanner = false;
  show(image, false);
  show(text, false);
  show(OpenButton, false);
  show(description, true);
  show(closeButton, true);
  show(closeImage, true);
  show(speakButton, true);
  if (auto* speaker = speakButton ? speakButton->getComponent<SpeakButton>() : nullptr) speaker->readIfWanted();
}

void Banner::setTimeToZero() { time = 0; }

void Banner::update() {
  // The clock stands still while continueBanner is set.
  if (continueBanner) return;
  time += engine().time.deltaTime();
  if (startTime < time && time <= endtimeTime) {
    // Acts only on entering the window, so a description opened during it stays open. With
    // startTime 5 and endtimeTime 10, a clock of 5 is still outside, 5.02 shows the closed form
    // and 10.02 hides it.
    if (!showingBanner) {
      showingBanner = true;
      closeBanner();
    }
  } else {
    showingBanner = false;
    hideBanner();
  }
}

void Banner::showClosedMatching(qm::Engine& engine, const std::string& names) {
  for (qm::SceneObject* o : engine.findWithTag("Banner")) {
    auto* banner = o->getComponent<Banner>();
    if (!banner) continue;
    banner->hideBanner();
    if (o->name().find(names) != std::string::npos) {
      qm::Log::info(o->name());
      banner->closeBanner();
    }
  }
}

void Banner::reflect(qm::TypeBuilder<Banner>& t) {
  t.field("image", &Banner::image)
      .field("text", &Banner::text)
      .field("OpenButton", &Banner::OpenButton)
      .field("description", &Banner::description)
      .field("closeImage", &Banner::closeImage)
      .field("closeButton", &Banner::closeButton)
      .field("speakButton", &Banner::speakButton)
      .field("startTime", &Banner::startTime)
      .field("endtimeTime", &Banner::endtimeTime)
      .field("continueBanner", &Banner::continueBanner)
      .field("showingBanner", &Banner::showingBanner)
      .field("time", &Banner::time)
      .field("hidingBanner", &Banner::hidingBanner)
      .field("innerText", &Banner::innerText)
      .op("closeBanner", &Banner::closeBanner)
      .op("hideBanner", &Banner::hideBanner)
      .op("openBanner", &Banner::openBanner)
      .op("setTimeToZero", &Banner::setTimeToZero);
}
