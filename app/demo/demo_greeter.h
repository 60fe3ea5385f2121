// The demo scene's one component: a button greets in the stored language, and a resumable task
// counts the seconds the greeting has been shown. It shows the loader, a button binding and a
// task working together.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/text.h"

#include <string>

class DemoGreeter : public qm::Component {
public:
  qm::Text* label = nullptr;
  qm::Text* counter = nullptr;
  std::string greetingEs = "¡Hola!";
  std::string greetingEn = "Hello!";
  int seconds = 3;

  void greet();
  static void reflect(qm::TypeBuilder<DemoGreeter>& t);

private:
  qm::Task countSeconds();
  uint64_t task_ = 0;
};
