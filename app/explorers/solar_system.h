// The solar-system panel: the Sun, the planets and Pluto with their orbits. `RelocatePlanets`
// sets the orbit animators going; in the touch mode a chosen body shows its description and can
// be isolated behind its own camera; in the headset mode the gaze controller shows descriptions
// by index (0 Sun … 9 Pluto) with `Show360Description`. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/animator.h"
#include "platform/scene/type_registry.h"

#include <vector>

class SolarSystem : public qm::Component {
public:
  std::vector<qm::Animator*> animatorsToActivate;
  std::vector<qm::SceneObject*> planetList;
  std::vector<qm::SceneObject*> planetOrbitList;
  std::vector<qm::SceneObject*> planetDescriptionList;
  qm::SceneObject* StartButton = nullptr;
  qm::SceneObject* CloseButton = nullptr;
  // The line that says to press the start button: hidden whenever the start button is.
  qm::SceneObject* hint = nullptr;
  // The scene's light: while a body is isolated it shines from that body's camera, so the side
  // seen is lit (Mercury, lit by the Sun from behind, was almost black), and back after.
  qm::SceneObject* light = nullptr;

  qm::SceneObject* currentShowingDescription = nullptr;
  qm::SceneObject* currentlyActiveIsolationCamera = nullptr;
  int planetListCount = 0;
  int planetOrbitListCount = 0;
  int planetDescriptionListCount = 0;
  bool shownGallery = false;

  void RelocatePlanets();
  void DisableAnimators();
  void OpenDescription(qm::SceneObject* description);
  void CloseDescription(qm::SceneObject* description);
  void DisableOtherPlanets(qm::SceneObject* activePlanet);
  void ActivateIsolationCamera(qm::SceneObject* camera);
  void DeactivateIsolationCamera();
  void ReactivateAllPlanets();
  void Show360Description(int j);
  void Hide360Description();

  void start() override;
  static void reflect(qm::TypeBuilder<SolarSystem>& t);

private:
  glm::quat lightRest_{1, 0, 0, 0};
  bool lightTurned_ = false;
};
