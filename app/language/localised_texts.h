// The passes that put one language's texts and pictures on a panel's labels and images, shared
// by the panel language components. English is used only for a stored "Language" of exactly
// "EN"; anything else, the empty value included, is Spanish. Main thread only.
#pragma once

#include "platform/render/texture.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {
class Text;
class Image;
class Settings;
} // namespace qm

class LocalisedTexts {
public:
  static bool english(const qm::Settings& settings);
  // "_" stands for a line break in designer texts.
  static std::string withLineBreaks(const std::string& text);
  // Puts texts[i] (its underscores replaced, also in `texts`) on labels[i]. A text array shorter
  // than the labels is a fault of the panel: it stops at the first missing entry, logs it under
  // `owner` and returns false, so the caller's later passes do not run either.
  static bool applyTexts(const std::vector<qm::Text*>& labels, std::vector<std::string>& texts,
                         const std::string& owner);
  static bool applyImages(const std::vector<qm::Image*>& images,
                          const std::vector<std::shared_ptr<qm::Texture>>& pictures, const std::string& owner);
};
