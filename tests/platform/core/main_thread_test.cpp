// A scene mutator, a transform setter or a weak reference used off the main thread is refused in
// every build: it logs an error naming the call and changes nothing (a weak reference gives
// null), instead of racing with the frame. The calls that must hand back an object end the
// process with the same message.
#include "support/engine_fixture.h"

#include <functional>
#include <thread>

namespace {

using MainThreadThreads = EngineTest;

TEST_F(MainThreadThreads, SceneMutatorsOffTheMainThreadAreRefusedAndLogged) {
  auto& parent = engine->createObject("Parent");
  auto& obj = engine->createObject("Obj");
  struct Plain : qm::Component {};
  auto& c = obj.addComponent<Plain>();
  qm::WeakRef<Plain> weak(&c);
  struct Use {
    const char* call;
    std::function<void()> use;
    std::function<bool()> unchanged;
  };
  const Use uses[] = {
      {"SceneObject::setActive", [&] { obj.setActive(false); }, [&] { return obj.activeSelf(); }},
      {"SceneObject::setName", [&] { obj.setName("Renamed"); }, [&] { return obj.name() == "Obj"; }},
      {"SceneObject::setTag", [&] { obj.setTag("Banner"); }, [&] { return obj.tag() == "Untagged"; }},
      {"SceneObject::setParent", [&] { obj.setParent(parent); }, [&] { return obj.parent() != &parent; }},
      {"SceneObject::destroy", [&] { obj.destroy(); }, [&] { return engine->find("/Obj") == &obj; }},
      {"Transform::setPosition",
       [&] {
         obj.transform().setPosition({1, 2, 3});
       },
       [&] { return obj.transform().localPosition() == glm::vec3(0); }},
      {"Transform::setLocalScale",
       [&] {
         obj.transform().setLocalScale({2, 2, 2});
       },
       [&] { return obj.transform().localScale() == glm::vec3(1); }},
      {"Component::setEnabled", [&] { c.setEnabled(false); }, [&] { return c.enabled(); }},
      {"WeakRef::get", [&] { EXPECT_EQ(weak.get(), nullptr); }, [] { return true; }},
  };
  for (const auto& u : uses) {
    SCOPED_TRACE(u.call);
    std::thread(u.use).join();
    frames(1); // a destroy that got through would happen here
    EXPECT_TRUE(u.unchanged());
    EXPECT_TRUE(log.contains(std::string(u.call) + " called on thread "));
    EXPECT_TRUE(log.contains("which is not the main thread"));
  }
  EXPECT_EQ(weak.get(), &c) << "on the main thread the reference still works";
}

TEST_F(MainThreadThreads, CallsThatMustHandBackAnObjectEndTheProcessOffTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto& obj = engine->createObject("Obj");
  struct Plain : qm::Component {};
  EXPECT_DEATH(std::thread([&] { engine->createObject("Other"); }).join(),
               "Engine::createObject called on thread .*cannot be refused");
  EXPECT_DEATH(std::thread([&] { obj.addComponent<Plain>(); }).join(), "SceneObject::attachComponent called on thread");
}

} // namespace
