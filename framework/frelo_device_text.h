// Puts on a text label the catalogue's translation of one of two designer phrases, chosen by the
// device's form (Util: a screen diagonal of 6 inches or more is a tablet), when the label first
// appears. A display that cannot be asked is logged as an error and leaves the label as it is.
// Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"

#include <string>

namespace qm {
class Text;
}

namespace Frelo {

class FreloDeviceText : public FreloBehaviour {
public:
  // The label to fill; the Text on this object when not set.
  qm::Text* Label = nullptr;
  std::string TabletText = "Tablet";
  std::string PhoneText = "Phone";

  void awake() override;

  static void reflect(qm::TypeBuilder<FreloDeviceText>& t);
};

} // namespace Frelo
