// Gives the stored "Language" its first-start default, "ES". It sits on the application's root
// object, whose start steps run before any panel's. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

class LanguageManager : public qm::Component {
public:
  void start() override;

  static void reflect(qm::TypeBuilder<LanguageManager>& t);
};
