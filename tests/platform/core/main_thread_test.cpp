// In debug builds a scene mutator or a weak reference used off the main thread stops the
// program at once, instead of racing with the frame.
#include "support/engine_fixture.h"

#include <functional>
#include <thread>

namespace {

#ifndef NDEBUG

using MainThreadDeathTest = EngineTest;

TEST_F(MainThreadDeathTest, SceneMutatorsAndWeakReferencesAssertTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto& obj = engine->createObject("Obj");
  struct Plain : qm::Component {};
  auto& c = obj.addComponent<Plain>();
  qm::WeakRef<Plain> weak(&c);
  const std::pair<const char*, std::function<void()>> uses[] = {
      {"setActive", [&] { obj.setActive(false); }},
      {"destroy", [&] { obj.destroy(); }},
      {"addComponent", [&] { obj.addComponent<Plain>(); }},
      {"setPosition",
       [&] {
         obj.transform().setPosition({1, 2, 3});
       }},
      {"createObject", [&] { engine->createObject("Other"); }},
      {"WeakRef::get", [&] { (void)weak.get(); }},
  };
  for (const auto& [what, use] : uses) {
    SCOPED_TRACE(what);
    use(); // fine on the main thread
    EXPECT_DEATH(std::thread(use).join(), "main thread");
  }
}

#endif

} // namespace
