/*
 * Adds the components that give the stored language its default, change it or apply it to panels.
 * The name strings repeat the class names exactly, including the lower-case initial of
 * settingsCanvas.
 */
#include "app/language/language_components.h"

#include "app/language/canvas_language_manager.h"
#include "app/language/language_manager.h"
#include "app/language/language_on_show.h"
#include "app/language/planets_language_manager.h"
#include "app/language/settings_canvas.h"
#include "platform/scene/type_registry.h"

void registerLanguageComponents(qm::TypeRegistry& registry) {
  registry.add<CanvasLanguageManager>("CanvasLanguageManager");
  registry.add<PlanetsLanguageManager>("PlanetsLanguageManager");
  registry.add<LanguageManager>("LanguageManager");
  registry.add<settingsCanvas>("settingsCanvas");
  registry.add<LanguageOnShow>("LanguageOnShow");
}
