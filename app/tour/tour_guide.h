// The device's side of a teacher's guided tour. It sits on "/App" beside the mode controllers.
// The "Join a class" button opens its join panel: a class code and a short device name typed on
// the panel's keys (the name is kept in the settings, `TourDeviceName`, and offered again next
// time). While joined, each command of the teacher opens its picture in the mode being used
// (downloading it first, with the download pop-up, when it is not stored yet), a pulsing arrow
// at the screen's edge points toward the teacher's point and a banner says the teacher guides
// the class, with a button to leave; the back key leaves as well, and so does the end of the
// tour. A device that joins while a picture is shown opens it at once (the command is kept by
// the broker). The device publishes where it looks in the picture, paced by DirectionThrottle.
// Threading: main thread; the tour client's events arrive there. The picture download's
// callbacks (worker thread) touch only the atomics and the lock-guarded progress text.
#pragma once

#include "app/tour/direction_throttle.h"
#include "media/transfer_slot.h"
#include "push/tour_command.h"

#include "platform/core/component.h"
#include "platform/core/shared_text.h"
#include "platform/scene/type_registry.h"

#include <atomic>
#include <optional>
#include <string>

namespace qm {
class Text;
}

class TourGuide : public qm::Component {
public:
  static constexpr const char* kNameSetting = "TourDeviceName";

  qm::SceneObject* joinPanel = nullptr;
  qm::Text* codeText = nullptr;
  qm::Text* nameText = nullptr;
  qm::SceneObject* codeMark = nullptr; // shown beside the field the keys write into
  qm::SceneObject* nameMark = nullptr;
  qm::SceneObject* joinError = nullptr; // its text is set by the panel's language manager
  qm::SceneObject* banner = nullptr;
  qm::SceneObject* arrow = nullptr;
  qm::Text* bearingText = nullptr;
  // The touch mode's camera and picture sphere, and the headset mode's.
  qm::SceneObject* camera = nullptr;
  qm::SceneObject* sphere = nullptr;
  qm::SceneObject* headsetCamera = nullptr;
  qm::SceneObject* headsetSphere = nullptr;
  qm::SceneObject* headsetMenu = nullptr; // active: the headset mode is used
  qm::SceneObject* downloadPopUp = nullptr;
  qm::Text* progressText = nullptr;

  TourGuide();
  ~TourGuide() override;

  void start() override;
  void update() override;
  void onDestroy() override;

  void openJoinPanel();
  void closeJoinPanel();
  // A key of the panel: one character for the field being typed into.
  void typeKey(std::string key);
  void eraseKey();
  void editCode();
  void editName();
  void joinClass();
  void leaveClass();

  bool joined() const { return joined_; }
  // Where the arrow points, in degrees clockwise from straight up; nothing while hidden.
  std::optional<float> arrowBearing() const { return bearing_; }

  static void reflect(qm::TypeBuilder<TourGuide>& t);

private:
  void onJoined(const std::string& code);
  void onJoinFailed(const std::string& why);
  void onCommand(const TourCommand& command);
  void openPicture(const std::string& name);
  void showPicture(const std::string& name);
  void showJoinError(int message);
  bool headsetMode() const;
  // Where the device looks in the picture shown; nothing when no picture is shown.
  std::optional<TourPoint> viewDirection() const;
  void updateArrow();
  void updateFields();

  bool joining_ = false, joined_ = false;
  bool typingName_ = false;
  std::string code_, name_;
  std::string picture_; // the picture the teacher chose last
  std::optional<TourPoint> point_;
  std::optional<float> bearing_;
  DirectionThrottle throttle_;
  // The picture being downloaded for the tour.
  std::string downloading_;
  qm::SharedText progress_;
  std::atomic<bool> downloadDone_{false};
  std::atomic<bool> downloadStored_{false};
  TransferSlot<TourGuide> transfer_;
};
