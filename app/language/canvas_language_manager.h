// Puts the texts and pictures of the stored language on a panel (menus, topic and video panels,
// quiz and settings). `textArray` labels and the images follow every setLanguage; the
// `proTextArray` labels are written once, by the start step. Main thread only.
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

class CanvasLanguageManager : public qm::Component {
public:
  std::vector<qm::Text*> textArray;
  std::vector<std::string> languageTextArrayES;
  std::vector<std::string> languageTextArrayEN;
  std::vector<qm::Text*> proTextArray;
  std::vector<std::string> languageProTextArrayES;
  std::vector<std::string> languageProTextArrayEN;
  std::vector<qm::Image*> ImageArray;
  std::vector<std::shared_ptr<qm::Texture>> languageImageArrayES;
  std::vector<std::shared_ptr<qm::Texture>> languageImageArrayEN;

  void start() override;
  void setLanguage();

  static void reflect(qm::TypeBuilder<CanvasLanguageManager>& t);
};
