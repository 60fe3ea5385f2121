/*
 * Pairs entry i of a panel's list with entry i of one language's list, and reports through the
 * return value whether the language list was long enough. Surplus language entries are ignored,
 * and a null label or image is skipped but still uses up its index.
 */
#include "app/language/localised_texts.h"

#include "app/shell/app_settings.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>

bool LocalisedTexts::english(const qm::Settings& settings) {
  return settings.getString(AppSettings::kLanguage) == "EN";
}

std::string LocalisedTexts::withLineBreaks(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), '_', '\n');
  return out;
}

bool LocalisedTexts::applyTexts(const std::vector<qm::Text*>& labels, std::vector<std::string>& texts,
                                const std::string& owner) {
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i >= texts.size()) {
      qm::Log::warning(owner + ": no text for label " + std::to_string(i) + " of " + std::to_string(labels.size()));
      return false;
    }
    // Writing the result back changes the caller's array: "a_b" keeps its line break from then on.
    // Repeating the pass is harmless, because no underscore is left to replace.
    texts[i] = withLineBreaks(texts[i]);
    if (labels[i]) labels[i]->text = texts[i];
  }
  return true;
}

bool LocalisedTexts::applyImages(const std::vector<qm::Image*>& images,
                                 const std::vector<std::shared_ptr<qm::Texture>>& pictures, const std::string& owner) {
  for (size_t i = 0; i < images.size(); ++i) {
    if (i >= pictures.size()) {
      qm::Log::warning(owner + ": no picture for image " + std::to_string(i) + " of " + std::to_string(images.size()));
      return false;
    }
    // The picture itself may be null and is assigned all the same, replacing the previous sprite.
    if (images[i]) images[i]->sprite = pictures[i];
  }
  return true;
}
