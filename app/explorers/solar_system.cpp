/*
 * Switches the objects of the solar-system panel on and off for two ways of viewing a body:
 * isolated behind its own camera, or by a description chosen by index. Each way has a method that
 * hides the orbits, start button and hint, and a counterpart that brings them back. start() has to
 * run first, because the loops over planets and orbits use the counts it takes and do nothing
 * while those are zero.
 */
#include "app/explorers/solar_system.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <string>

namespace {

// Accepts null, so unset fields and empty list entries need no check at the call sites.
void show(qm::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}

// The loops run over the counts taken at start, never past the list itself.
template <class T> size_t bounded(int count, const std::vector<T>& list) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number. With a count of 10 and 8 entries left the result is 8; with a count of 8 and 10
  // entries it is also 8, so entries added after start() are not visited.
  return std::min(static_cast<size_t>(std::max(count, 0)), list.size());
}

} // namespace

// Orbiting is switched off first, so the bodies stand still until RelocatePlanets() is called.
void SolarSystem::start() {
  DisableAnimators();
  currentlyActiveIsolationCamera = nullptr;
  planetListCount = static_cast<int>(planetList.size());
  planetOrbitListCount = static_cast<int>(planetOrbitList.size());
  planetDescriptionListCount = static_cast<int>(planetDescriptionList.size());
}

void SolarSystem::RelocatePlanets() {
  for (qm::Animator* a : animatorsToActivate)
    if (a) a->setBool("Orbiting", true);
}

void SolarSystem::DisableAnimators() {
  for (qm::Animator* a : animatorsToActivate)
    if (a) a->setBool("Orbiting", false);
}

// The first description wins: while one is recorded, further requests are ignored until
// CloseDescription() clears it.
void SolarSystem::OpenDescription(qm::SceneObject* description) {
  if (currentShowingDescription) return;
  show(description, true);
  currentShowingDescription = description;
}

// Hides the object it is given, so the caller must pass the description that was opened. It also
// works when no body was isolated, because DeactivateIsolationCamera() then returns at once.
void SolarSystem::CloseDescription(qm::SceneObject* description) {
  show(description, false);
  currentShowingDescription = nullptr;
  DeactivateIsolationCamera();
  ReactivateAllPlanets();
}

// Entries are compared by pointer, so null or an object outside the list hides every planet.
// ReactivateAllPlanets() undoes it.
void SolarSystem::DisableOtherPlanets(qm::SceneObject* activePlanet) {
  for (size_t i = 0, n = bounded(planetListCount, planetList); i < n; ++i)
    if (planetList[i] != activePlanet) show(planetList[i], false);
}

void SolarSystem::ActivateIsolationCamera(qm::SceneObject* camera) {
  show(camera, true);
  currentlyActiveIsolationCamera = camera;
  // The body alone: no orbit ring or start button around it, lit from where it is seen.
  for (size_t i = 0, n = bounded(planetOrbitListCount, planetOrbitList); i < n; ++i) show(planetOrbitList[i], false);
  show(StartButton, false);
  show(hint, false);
  if (light && camera) {
    // The rest rotation is saved only on the first turn. Going from one camera to another without
    // deactivating would otherwise save the first camera's direction as the light's rest.
    if (!lightTurned_) lightRest_ = light->transform().localRotation();
    lightTurned_ = true;
    light->transform().setRotation(camera->transform().rotation());
  }
}

void SolarSystem::DeactivateIsolationCamera() {
  // Without an isolated body there is nothing to undo, and going on would show the orbits and
  // start button even if Show360Description() had hidden them.
  if (!currentlyActiveIsolationCamera) return;
  show(currentlyActiveIsolationCamera, false);
  currentlyActiveIsolationCamera = nullptr;
  for (size_t i = 0, n = bounded(planetOrbitListCount, planetOrbitList); i < n; ++i) show(planetOrbitList[i], true);
  show(StartButton, true);
  show(hint, true);
  if (light && lightTurned_) light->transform().setLocalRotation(lightRest_);
  lightTurned_ = false;
}

void SolarSystem::ReactivateAllPlanets() {
  for (size_t i = 0, n = bounded(planetListCount, planetList); i < n; ++i) show(planetList[i], true);
}

void SolarSystem::Show360Description(int j) {
  // A wrong index is a wiring fault of the caller: report it and leave the panel as it is.
  if (j < 0 || static_cast<size_t>(j) >= planetDescriptionList.size()) {
    // Checked against the list itself, so with 10 descriptions the indexes 0 to 9 pass, and both
    // -1 and 10 are reported before anything is hidden.
    qm::Log::error("Show360Description: no description at index " + std::to_string(j) + " of " +
                   std::to_string(planetDescriptionList.size()));
    return;
  }
  for (size_t i = 0, n = bounded(planetOrbitListCount, planetOrbitList); i < n; ++i) show(planetOrbitList[i], false);
  shownGallery = true;
  show(StartButton, false);
  show(hint, false);
  show(CloseButton, false);
  show(planetDescriptionList[static_cast<size_t>(j)], true);
}

// Hides all the descriptions counted at start, so it need not know which index was shown.
void SolarSystem::Hide360Description() {
  for (size_t i = 0, n = bounded(planetOrbitListCount, planetOrbitList); i < n; ++i) show(planetOrbitList[i], true);
  for (size_t i = 0, n = bounded(planetDescriptionListCount, planetDescriptionList); i < n; ++i)
    show(planetDescriptionList[i], false);
  shownGallery = false;
  show(StartButton, true);
  show(hint, true);
  show(CloseButton, true);
}

void SolarSystem::reflect(qm::TypeBuilder<SolarSystem>& t) {
  t.field("animatorsToActivate", &SolarSystem::animatorsToActivate)
      .field("planetList", &SolarSystem::planetList)
      .field("planetOrbitList", &SolarSystem::planetOrbitList)
      .field("planetDescriptionList", &SolarSystem::planetDescriptionList)
      .field("StartButton", &SolarSystem::StartButton)
      .field("CloseButton", &SolarSystem::CloseButton)
      .field("hint", &SolarSystem::hint)
      .field("light", &SolarSystem::light)
      .op("RelocatePlanets", &SolarSystem::RelocatePlanets)
      .op("DisableAnimators", &SolarSystem::DisableAnimators)
      .op("OpenDescription", &SolarSystem::OpenDescription)
      .op("CloseDescription", &SolarSystem::CloseDescription)
      .op("DisableOtherPlanets", &SolarSystem::DisableOtherPlanets)
      .op("ActivateIsolationCamera", &SolarSystem::ActivateIsolationCamera)
      .op("DeactivateIsolationCamera", &SolarSystem::DeactivateIsolationCamera)
      .op("ReactivateAllPlanets", &SolarSystem::ReactivateAllPlanets)
      .op("Show360Description", &SolarSystem::Show360Description)
      .op("Hide360Description", &SolarSystem::Hide360Description);
}
