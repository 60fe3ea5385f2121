// Showing and hiding the controllers' panels, and applying the stored language to one. A panel
// reference left empty in the scene is skipped; a shown panel without a CanvasLanguageManager
// is a scene fault, logged. Also whether a fetched panorama is a picture to show. Main thread only.
#pragma once

namespace qm {
class SceneObject;
class WebFetch;
} // namespace qm

class Panels {
public:
  static void show(qm::SceneObject* panel, bool shown);
  // setLanguage of the panel's CanvasLanguageManager.
  static void setLanguage(qm::SceneObject* panel);
  // Stops the panel's AudioSource (the planets' music), if it has one.
  static void stopMusic(qm::SceneObject* panel);
  static void playMusic(qm::SceneObject* panel);
  // A finished picture fetch that gave a picture: no error, and not the decoder's placeholder
  // (8x8, no name) for a body that is no picture.
  static bool readablePicture(const qm::WebFetch& fetch);
};
