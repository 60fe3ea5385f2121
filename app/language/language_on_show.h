// Re-applies the stored language to its panel's CanvasLanguageManager every time the panel is
// shown. For panels that no controller applies the language to when it shows them (the first
// menu, the download and loading pop-ups), so that they follow a change made in the settings.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

class LanguageOnShow : public qm::Component {
public:
  void onEnable() override;

  static void reflect(qm::TypeBuilder<LanguageOnShow>& t);
};
