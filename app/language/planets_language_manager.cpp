/*
 * Applies the texts and then the pictures of the stored language through the shared LocalisedTexts
 * passes. The start step simply calls setLanguage, so the first showing and a later language
 * change take the same path and cannot drift apart.
 */
#include "app/language/planets_language_manager.h"

#include "app/language/localised_texts.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void PlanetsLanguageManager::start() { setLanguage(); }

void PlanetsLanguageManager::setLanguage() {
  bool en = LocalisedTexts::english(engine().settings);
  std::string owner = "PlanetsLanguageManager on " + gameObject().path();
  // A text list shorter than the labels ends the method here, so the images keep their previous
  // pictures.
  if (!LocalisedTexts::applyTexts(textArray, en ? languageTextArrayEN : languageTextArrayES, owner)) return;
  LocalisedTexts::applyImages(ImageArray, en ? languageImageArrayEN : languageImageArrayES, owner);
}

void PlanetsLanguageManager::reflect(qm::TypeBuilder<PlanetsLanguageManager>& t) {
  t.field("textArray", &PlanetsLanguageManager::textArray)
      .field("languageTextArrayES", &PlanetsLanguageManager::languageTextArrayES)
      .field("languageTextArrayEN", &PlanetsLanguageManager::languageTextArrayEN)
      .field("ImageArray", &PlanetsLanguageManager::ImageArray)
      .field("languageImageArrayES", &PlanetsLanguageManager::languageImageArrayES)
      .field("languageImageArrayEN", &PlanetsLanguageManager::languageImageArrayEN)
      .op("setLanguage", &PlanetsLanguageManager::setLanguage);
}
