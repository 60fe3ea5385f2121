/*
 * Writes the default only when the stored value is empty, so an earlier choice is kept.
 */
#include "app/language/language_manager.h"

#include "app/shell/app_settings.h"
#include "platform/core/engine.h"

void LanguageManager::start() {
  if (engine().settings.getString(AppSettings::kLanguage).empty())
    engine().settings.setString(AppSettings::kLanguage, "ES");
}

void LanguageManager::reflect(qm::TypeBuilder<LanguageManager>& t) { (void)t; }
