/*
 * Adds the demo greeter directly and then hands the same registry to each area's own registration
 * function, so a new area joins the application with one include and one call here, placed after
 * the language call.
 */
#include "app/app_components.h"

#include "app/demo/demo_greeter.h"
#include "app/explorers/explorers_components.h"
#include "app/language/language_components.h"
#include "app/quiz/quiz_components.h"
#include "app/shell/shell_components.h"
#include "app/tour/tour_components.h"
#include "media/media_components.h"
#include "platform/scene/type_registry.h"
#include "push/push_components.h"

void registerAppComponents(qm::TypeRegistry& registry) {
  registry.add<DemoGreeter>("DemoGreeter");
  // Language first: panels of the other areas carry its components.
  registerLanguageComponents(registry);
  registerMediaComponents(registry);
  registerShellComponents(registry);
  registerExplorersComponents(registry);
  registerQuizComponents(registry);
  registerPushComponents(registry);
  registerTourComponents(registry);
}
