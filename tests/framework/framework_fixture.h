// An engine with the platform's and the framework's classes registered and a fresh translation
// catalogue, for tests of framework components.
#pragma once

#include "framework/framework_components.h"
#include "framework/language.h"
#include "support/engine_fixture.h"

class FrameworkTest : public EngineTest {
protected:
  FrameworkTest() {
    Frelo::registerFrameworkComponents(qm::TypeRegistry::global());
    Frelo::Language::Reset();
  }
  ~FrameworkTest() override { Frelo::Language::Reset(); }

  template <class T> T& attach(const std::string& name = "Object") {
    return engine->createObject(name).addComponent<T>();
  }
};
