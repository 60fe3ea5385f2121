// Whatever a step, a task, posted work or a message handler throws is caught at the one guard,
// logged with the component and the step, and the next frame runs as usual.
#include "support/engine_fixture.h"

#include "platform/core/task.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

std::function<void()> throwIt;

class Thrower : public qm::Component {
public:
  bool throwInUpdate = false;
  int updates = 0;
  void update() override {
    ++updates;
    if (throwInUpdate) {
      throwInUpdate = false;
      throwIt();
    }
  }
  void onFault(const std::string&) { throwIt(); }
  qm::Task faultyTask() {
    co_await qm::nextFrame();
    throwIt();
  }
  static void reflect(qm::TypeBuilder<Thrower>& t) { t.op("_OnFault", &Thrower::onFault); }
};

enum class Site { Step, Task, Posted, Message };

struct Case {
  Site site;
  const char* step;  // the step the log line names
  int thrown;        // 0 an int, 1 a text, 2 a runtime_error
  const char* cause; // what the log line says about it
};

class GuardTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(GuardTest, AnythingThrownIsLoggedWithItsComponentAndStepAndTheLoopGoesOn) {
  const Case& c = GetParam();
  qm::TypeRegistry::global().add<Thrower>("Thrower");
  switch (c.thrown) {
  case 0: throwIt = [] { throw 7; }; break;
  case 1: throwIt = [] { throw std::string("a thrown text"); }; break;
  default: throwIt = [] { throw std::runtime_error("a runtime error"); }; break;
  }
  auto& obj = engine->createObject("Faulty");
  auto& t = obj.addComponent<Thrower>();
  frames(1);
  switch (c.site) {
  case Site::Step: t.throwInUpdate = true; break;
  case Site::Task: t.startTask(t.faultyTask()); break;
  case Site::Posted:
    engine->post(
        qm::WeakRef<Thrower>(&t), [](Thrower&) { throwIt(); }, "Posted work");
    break;
  case Site::Message: engine->sendMessage("Faulty", "_OnFault", "x"); break;
  }
  const int before = t.updates;
  frames(3);
  EXPECT_TRUE(log.contains(std::string(c.step) + " of Thrower failed: " + c.cause))
      << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count(" failed: "), 1u);
  EXPECT_EQ(t.updates, before + 3); // the component's own steps keep running
  EXPECT_EQ(engine->tasks.count(), 0u);
}

const Case kCases[] = {
    {Site::Step, "Update", 0, "thrown number 7"},
    {Site::Step, "Update", 1, "a thrown text"},
    {Site::Step, "Update", 2, "a runtime error"},
    {Site::Task, "Task", 0, "thrown number 7"},
    {Site::Task, "Task", 1, "a thrown text"},
    {Site::Task, "Task", 2, "a runtime error"},
    {Site::Posted, "Posted work", 0, "thrown number 7"},
    {Site::Posted, "Posted work", 1, "a thrown text"},
    {Site::Posted, "Posted work", 2, "a runtime error"},
    {Site::Message, "Message handler", 0, "thrown number 7"},
    {Site::Message, "Message handler", 1, "a thrown text"},
    {Site::Message, "Message handler", 2, "a runtime error"},
};

INSTANTIATE_TEST_SUITE_P(FourSitesThreeThrows, GuardTest, ::testing::ValuesIn(kCases));

} // namespace
