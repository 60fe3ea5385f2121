/*
 * Chooses the Spanish or English arrays by the stored language and hands them, with the panel's
 * labels and images, to the shared passes of LocalisedTexts. The owner string carries the object's
 * path, so a logged shortage can be traced to its panel.
 */
#include "app/language/canvas_language_manager.h"

#include "app/language/localised_texts.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void CanvasLanguageManager::start() {
  bool en = LocalisedTexts::english(engine().settings);
  std::string owner = "CanvasLanguageManager on " + gameObject().path();
  // A failed pass ends the step. With 3 labels but 2 texts, the first two labels are written, then
  // the remaining label, the proTextArray labels and the images keep what they had.
  if (!LocalisedTexts::applyTexts(textArray, en ? languageTextArrayEN : languageTextArrayES, owner)) return;
  if (!LocalisedTexts::applyTexts(proTextArray, en ? languageProTextArrayEN : languageProTextArrayES, owner)) return;
  LocalisedTexts::applyImages(ImageArray, en ? languageImageArrayEN : languageImageArrayES, owner);
}

void CanvasLanguageManager::setLanguage() {
  bool en = LocalisedTexts::english(engine().settings);
  std::string owner = "CanvasLanguageManager on " + gameObject().path();
  // Since the proTextArray pass is not part of this method, a shortage there, which stops start
  // before the images, does not hold them back here.
  if (!LocalisedTexts::applyTexts(textArray, en ? languageTextArrayEN : languageTextArrayES, owner)) return;
  LocalisedTexts::applyImages(ImageArray, en ? languageImageArrayEN : languageImageArrayES, owner);
}

void CanvasLanguageManager::reflect(qm::TypeBuilder<CanvasLanguageManager>& t) {
  t.field("textArray", &CanvasLanguageManager::textArray)
      .field("languageTextArrayES", &CanvasLanguageManager::languageTextArrayES)
      .field("languageTextArrayEN", &CanvasLanguageManager::languageTextArrayEN)
      .field("proTextArray", &CanvasLanguageManager::proTextArray)
      .field("languageProTextArrayES", &CanvasLanguageManager::languageProTextArrayES)
      .field("languageProTextArrayEN", &CanvasLanguageManager::languageProTextArrayEN)
      .field("ImageArray", &CanvasLanguageManager::ImageArray)
      .field("languageImageArrayES", &CanvasLanguageManager::languageImageArrayES)
      .field("languageImageArrayEN", &CanvasLanguageManager::languageImageArrayEN)
      .op("setLanguage", &CanvasLanguageManager::setLanguage);
}
