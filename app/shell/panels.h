// Showing and hiding the controllers' panels, and applying the stored language to one. A panel
// reference left empty in the scene is skipped; a shown panel without a CanvasLanguageManager
// is a scene fault, logged. Main thread only.
#pragma once

namespace qm {
class SceneObject;
}

class Panels {
public:
  static void show(qm::SceneObject* panel, bool shown);
  // setLanguage of the panel's CanvasLanguageManager.
  static void setLanguage(qm::SceneObject* panel);
  // Stops the panel's AudioSource (the planets' music), if it has one.
  static void stopMusic(qm::SceneObject* panel);
  static void playMusic(qm::SceneObject* panel);
};
