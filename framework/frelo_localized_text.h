// Puts the catalogue's translation of a text label's designer text on it when the label first
// appears: the sample views' way of using the translation hook from scene data. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"

namespace qm {
class Text;
}

namespace Frelo {

class FreloLocalizedText : public FreloBehaviour {
public:
  // The label to translate; the Text on this object when not set.
  qm::Text* Label = nullptr;

  void awake() override;

  static void reflect(qm::TypeBuilder<FreloLocalizedText>& t);
};

} // namespace Frelo
