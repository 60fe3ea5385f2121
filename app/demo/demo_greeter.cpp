/*
 * Writes a greeting in the stored language and starts a coroutine that counts the seconds on a
 * second label. The id kept in task_ links the two steps, so greeting again restarts the count.
 */
#include "app/demo/demo_greeter.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

void DemoGreeter::greet() {
  bool english = engine().settings.getString("Language") == "EN";
  if (label) label->text = english ? greetingEn : greetingEs;
  // Without this stop, two counts would write to the same label in turn; 0 means none was started
  // yet.
  if (task_) stopTask(task_);
  task_ = startTask(countSeconds());
}

qm::Task DemoGreeter::countSeconds() {
  for (int i = 1; i <= seconds; ++i) {
    co_await qm::waitSeconds(1);
    if (counter) counter->text = std::to_string(i) + " s";
  }
  qm::Log::info("Greeting shown for " + std::to_string(seconds) + " seconds");
}

void DemoGreeter::reflect(qm::TypeBuilder<DemoGreeter>& t) {
  t.field("label", &DemoGreeter::label)
      .field("counter", &DemoGreeter::counter)
      .field("greetingEs", &DemoGreeter::greetingEs)
      .field("greetingEn", &DemoGreeter::greetingEn)
      .field("seconds", &DemoGreeter::seconds)
      .op("greet", &DemoGreeter::greet);
}
