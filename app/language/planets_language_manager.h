// The solar-system scene's twin of CanvasLanguageManager: texts and pictures of the stored
// language, applied by the start step and by setLanguage alike. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/texture.h"
#include "platform/scene/type_registry.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {
class Text;
class Image;
} // namespace qm

class PlanetsLanguageManager : public qm::Component {
public:
  std::vector<qm::Text*> textArray;
  std::vector<std::string> languageTextArrayES;
  std::vector<std::string> languageTextArrayEN;
  std::vector<qm::Image*> ImageArray;
  std::vector<std::shared_ptr<qm::Texture>> languageImageArrayES;
  std::vector<std::shared_ptr<qm::Texture>> languageImageArrayEN;

  void start() override;
  void setLanguage();

  static void reflect(qm::TypeBuilder<PlanetsLanguageManager>& t);
};
