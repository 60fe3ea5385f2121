/*
 * Lets a device follow a teacher's tour: the join panel collects a code and a name, TourClient's
 * events report the result and bring commands, and the commands choose a picture and a point in
 * it. A picture that is not stored is downloaded first, and update opens it once the transfer
 * reports completion. While joined, update also aims the arrow at the point and sends the
 * throttled view direction. joining_ and joined_ decide which events are still accepted, and
 * picture_ decides whether a finished download is still wanted.
 */
#include "app/tour/tour_guide.h"

#include "app/shell/manager.h"
#include "app/shell/manager_plain.h"
#include "app/shell/panels.h"
#include "media/content_settings.h"
#include "media/videos_manager.h"
#include "push/push_settings.h"
#include "push/tour_client.h"

#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kMaxCodeLength = 12;
constexpr size_t kMaxNameLength = 24;
// The arrow hides once the point is this close to the middle of the view.
constexpr float kOnTargetDegrees = 10.0f;
// The arrow sits on an ellipse this far from the middle of the 1920 x 1080 canvas.
constexpr float kEdgeX = 840.0f, kEdgeY = 420.0f;

// Yaw 0 and pitch 0 give (0, 0, 1), yaw 90 gives (1, 0, 0) and pitch 90 gives (0, 1, 0).
// viewDirection does the reverse, so the two must keep the same axes.
glm::vec3 unit(const TourPoint& p) {
  const float yaw = glm::radians(p.yaw), pitch = glm::radians(p.pitch);
  return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

void show(qm::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}

} // namespace

TourGuide::TourGuide() : transfer_(this) {}

TourGuide::~TourGuide() { transfer_.detach(); }

void TourGuide::start() {
  // The handlers capture this, and this is also the key under which onDestroy removes them;
  // without that removal an event could call into a destroyed object.
  TourClient::onJoined.add([this](const std::string& code) { onJoined(code); }, this);
  TourClient::onJoinFailed.add([this](const std::string& why) { onJoinFailed(why); }, this);
  TourClient::onCommand.add([this](const TourCommand& command) { onCommand(command); }, this);
  name_ = engine().settings.getString(kNameSetting, "");
}

void TourGuide::onDestroy() {
  TourClient::onJoined.removeKey(this);
  TourClient::onJoinFailed.removeKey(this);
  TourClient::onCommand.removeKey(this);
  transfer_.cancel();
}

void TourGuide::openJoinPanel() {
  code_.clear();
  typingName_ = false;
  showJoinError(-1);
  Panels::show(joinPanel, true);
  Panels::setLanguage(joinPanel);
  updateFields();
}

void TourGuide::closeJoinPanel() { Panels::show(joinPanel, false); }

void TourGuide::typeKey(std::string key) {
  std::string& field = typingName_ ? name_ : code_;
  // Size is counted in bytes, so a key holding a multi-byte UTF-8 character is ignored. That also
  // lets eraseKey remove a typed character by dropping one byte.
  if (key.size() != 1 || field.size() >= (typingName_ ? kMaxNameLength : kMaxCodeLength)) return;
  field += key;
  updateFields();
}

void TourGuide::eraseKey() {
  std::string& field = typingName_ ? name_ : code_;
  if (!field.empty()) field.pop_back();
  updateFields();
}

void TourGuide::editCode() {
  typingName_ = false;
  updateFields();
}

void TourGuide::editName() {
  typingName_ = true;
  updateFields();
}

void TourGuide::updateFields() {
  if (codeText) codeText->text = code_;
  if (nameText) nameText->text = name_;
  show(codeMark, !typingName_);
  show(nameMark, typingName_);
}

void TourGuide::showJoinError(int message) {
  if (!joinError) return;
  show(joinError, message >= 0);
  int i = 0;
  // The message is a child index: 1 shows the second child and hides the others, while -1 matches
  // none and hides joinError itself.
  for (auto& child : joinError->children()) child->setActive(i++ == message);
}

void TourGuide::joinClass() {
  // A name of spaces alone counts as missing; the cursor moves to the name field and message 0 is
  // shown.
  if (name_.find_first_not_of(' ') == std::string::npos) {
    editName();
    showJoinError(0);
    return;
  }
  // Saved before the answer is known, so the name is filled in at the next start even if joining
  // fails.
  engine().settings.setString(kNameSetting, name_);
  // Set before the call, because onJoined and onJoinFailed drop any answer that arrives while it
  // is false.
  joining_ = true;
  showJoinError(-1);
  TourClient::join(PushSettings::appKey(engine().settings), code_, name_);
}

void TourGuide::onJoined(const std::string& code) {
  // After leaveClass both flags are false, so a late answer cannot bring the banner back. A
  // repeated join report while already joined is accepted and restarts the throttle, so the next
  // direction goes out at once.
  if (!joining_ && !joined_) return;
  joining_ = false;
  joined_ = true;
  code_ = code;
  throttle_.reset();
  Panels::show(joinPanel, false);
  Panels::show(banner, true);
  Panels::setLanguage(banner);
}

void TourGuide::onJoinFailed(const std::string& why) {
  if (!joining_) return;
  joining_ = false;
  qm::Log::info("tour: not joined: " + why);
  // The reason is matched as exact text: this one wording selects message 1, and any other reason
  // selects message 2.
  showJoinError(why == "not a class code" ? 1 : 2);
}

void TourGuide::leaveClass() {
  if (!joined_ && !joining_) return;
  joined_ = joining_ = false;
  // A download still running is not cancelled here, but with picture_ empty its name no longer
  // matches in update, so it ends without opening anything.
  picture_.clear();
  point_.reset();
  bearing_.reset();
  TourClient::leave();
  show(arrow, false);
  Panels::show(banner, false);
}

void TourGuide::onCommand(const TourCommand& command) {
  if (!joined_) return;
  if (command.ended) {
    qm::Log::info("tour: the teacher ended the tour");
    leaveClass();
    return;
  }
  // The point is replaced by each command that does not end the tour, even when the picture stays
  // the same.
  point_ = command.point;
  // A command repeating the current picture does not reopen it, so a teacher can move the point
  // without disturbing the view.
  if (!command.picture.empty() && command.picture != picture_) {
    picture_ = command.picture;
    throttle_.reset();
    openPicture(picture_);
  }
}

bool TourGuide::headsetMode() const { return headsetMenu && headsetMenu->activeInHierarchy(); }

void TourGuide::openPicture(const std::string& name) {
  const std::string file = (engine().paths.dataDir / (name + ".jpeg")).string();
  if (qm::FileSystem::exists(file)) {
    // A transfer for an earlier picture is dropped, or its completion could still be handled after
    // this one is shown.
    transfer_.cancel();
    downloading_.clear();
    showPicture(name);
    return;
  }
  // The same picture can be asked for again while it is loading, for instance after leaving and
  // rejoining; the running transfer is then kept instead of starting from zero.
  if (downloading_ == name && transfer_.runs(file)) return;
  transfer_.cancel();
  downloading_ = name;
  // Both flags are cleared before the transfer starts, since its callbacks may set them from the
  // worker as soon as it runs.
  downloadDone_ = false;
  downloadStored_ = false;
  progress_.set("0 %");
  auto* library = getComponent<videosManager>();
  const auto options = library ? library->downloadOptions(name + ".jpeg") : MediaDownload::Options{};
  auto started = transfer_.start(
      ContentSettings::contentBaseUrl(engine().settings) + name + ".jpeg", file,
      [name](TourGuide& self, const MediaDownload::Outcome& outcome) {
        if (!outcome.stored) qm::Log::error("tour: picture " + name + " was not downloaded: " + outcome.error);
        self.downloadStored_ = outcome.stored;
        // Set last: update reads downloadStored_ only after seeing this flag, so the result must
        // already be in place.
        self.downloadDone_ = true;
      },
      [](TourGuide& self, int32_t percent) { self.progress_.set(std::to_string(percent) + " %"); }, options);
  if (!started) {
    qm::Log::error("tour: picture " + name + " was not requested: " + started.error());
    downloading_.clear();
    return;
  }
  Panels::show(downloadPopUp, true);
}

void TourGuide::showPicture(const std::string& name) {
  qm::Log::info("tour: opening " + name);
  // The picture is opened by the controller of the current mode, looked up on this same object.
  if (headsetMode()) {
    if (auto* manager = getComponent<Manager>()) manager->open360Image(name);
  } else if (auto* plain = getComponent<managerPlain>()) {
    plain->openImage(name);
  }
}

std::optional<TourPoint> TourGuide::viewDirection() const {
  const bool headset = headsetMode();
  qm::SceneObject* cam = headset ? headsetCamera : camera;
  qm::SceneObject* ball = headset ? headsetSphere : sphere;
  // A hidden sphere means no picture is being viewed, so there is no direction to send and no
  // arrow to aim.
  if (!cam || !ball || !ball->activeInHierarchy()) return std::nullopt;
  // The look direction in the picture's own frame: the sphere may have been turned by a drag.
  const glm::vec3 d = glm::inverse(ball->transform().rotation()) * cam->transform().forward();
  TourPoint p;
  // If a drag has moved the picture's yaw 0 to world yaw 30, looking along world yaw 0 gives yaw
  // -30 here.
  p.yaw = glm::degrees(std::atan2(d.x, d.z));
  // The clamp keeps asin from returning NaN when rounding takes d.y slightly beyond 1.
  p.pitch = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
  return p;
}

void TourGuide::updateArrow() {
  bearing_.reset();
  const bool headset = headsetMode();
  qm::SceneObject* cam = headset ? headsetCamera : camera;
  qm::SceneObject* ball = headset ? headsetSphere : sphere;
  auto view = viewDirection();
  if (point_ && view && cam && ball && DirectionThrottle::degreesBetween(*point_, *view) > kOnTargetDegrees) {
    // The point in the camera's frame: x right, y up, z ahead.
    const glm::vec3 c = glm::inverse(cam->transform().rotation()) * (ball->transform().rotation() * unit(*point_));
    // With x as the first argument, 0 means up and angles grow clockwise: (1, 0) gives 90 and (0,
    // -1) gives 180.
    float b = glm::degrees(std::atan2(c.x, c.y));
    // Both values are also near zero straight ahead, but the on-target check has already excluded
    // that case.
    if (std::fabs(c.x) < 1e-4f && std::fabs(c.y) < 1e-4f) b = 90; // straight behind: turn right
    bearing_ = b;
  }
  // In headset mode the arrow is hidden, yet bearing_ keeps its value.
  show(arrow, bearing_.has_value() && !headset);
  if (!bearing_ || !arrow) return;
  const float r = glm::radians(*bearing_);
  // Bearing 0 puts the arrow at (0, 420), and 90 puts it at (840, 0).
  if (auto* rect = arrow->getComponent<qm::RectTransform>())
    rect->anchoredPosition = {kEdgeX * std::sin(r), kEdgeY * std::cos(r)};
  // The glyph of the nearest of the four directions: the interface draws text unrotated.
  if (auto* glyph = arrow->getComponent<qm::Text>()) {
    const float b = *bearing_;
    // Each range includes its lower bound: -45 is up, 45 is right, 135 is down and -135 is left.
    glyph->text = b >= -45 && b < 45 ? "▲" : b >= 45 && b < 135 ? "▶" : b >= -135 && b < -45 ? "◀" : "▼";
  }
  // The scale swings between 0.85 and 1.15, about once a second (2π / 6 ≈ 1.05 s).
  const float pulse = 1.0f + 0.15f * std::sin(static_cast<float>(engine().time.time()) * 6.0f);
  arrow->transform().setLocalScale(glm::vec3(pulse, pulse, 1));
  if (bearingText) {
    char text[16];
    // Adding 0.0 turns a negative zero into a plain one: -0.3 rounds to -0.0, which would
    // otherwise print as "-0°".
    std::snprintf(text, sizeof text, "%.0f°", static_cast<double>(std::round(*bearing_)) + 0.0);
    bearingText->text = text;
  }
}

void TourGuide::update() {
  // The exchange reads and clears the flag in one step, so each completion is handled once.
  if (downloadDone_.exchange(false)) {
    Panels::show(downloadPopUp, false);
    const std::string name = downloading_;
    downloading_.clear();
    // Opens the picture only if it was stored and is still the one chosen; the teacher may have
    // moved on, or the class been left, during the download.
    if (downloadStored_ && name == picture_) showPicture(name);
  }
  if (!downloading_.empty() && progressText) progressText->text = progress_.get();
  if (!joined_) return;
  // Checked before anything is sent, so no direction goes out in the frame that leaves the class.
  if (engine().input.getKeyDown(qm::Key::Back)) {
    leaveClass();
    return;
  }
  // The banner is drawn over the screen, which the headset splits in two: touch mode only.
  show(banner, !headsetMode());
  updateArrow();
  if (picture_.empty()) return; // the teacher has not chosen a picture yet
  if (auto view = viewDirection())
    if (auto send = throttle_.next(*view, engine().time.time())) TourClient::sendDirection(*send);
}

// The operations cover typing, joining and leaving; join results and commands arrive through the
// events registered in start instead.
void TourGuide::reflect(qm::TypeBuilder<TourGuide>& t) {
  t.field("joinPanel", &TourGuide::joinPanel)
      .field("codeText", &TourGuide::codeText)
      .field("nameText", &TourGuide::nameText)
      .field("codeMark", &TourGuide::codeMark)
      .field("nameMark", &TourGuide::nameMark)
      .field("joinError", &TourGuide::joinError)
      .field("banner", &TourGuide::banner)
      .field("arrow", &TourGuide::arrow)
      .field("bearingText", &TourGuide::bearingText)
      .field("camera", &TourGuide::camera)
      .field("sphere", &TourGuide::sphere)
      .field("headsetCamera", &TourGuide::headsetCamera)
      .field("headsetSphere", &TourGuide::headsetSphere)
      .field("headsetMenu", &TourGuide::headsetMenu)
      .field("downloadPopUp", &TourGuide::downloadPopUp)
      .field("progressText", &TourGuide::progressText)
      .op("openJoinPanel", &TourGuide::openJoinPanel)
      .op("closeJoinPanel", &TourGuide::closeJoinPanel)
      .op("typeKey", &TourGuide::typeKey)
      .op("eraseKey", &TourGuide::eraseKey)
      .op("editCode", &TourGuide::editCode)
      .op("editName", &TourGuide::editName)
      .op("joinClass", &TourGuide::joinClass)
      .op("leaveClass", &TourGuide::leaveClass);
}
