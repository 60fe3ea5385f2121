/*
 * Turns each enabling of the object into a Panels::setLanguage call on it.
 */
#include "app/language/language_on_show.h"

#include "app/shell/panels.h"

void LanguageOnShow::onEnable() { Panels::setLanguage(&gameObject()); }

void LanguageOnShow::reflect(qm::TypeBuilder<LanguageOnShow>& t) { (void)t; }
