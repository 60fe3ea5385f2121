/*
 * Settles the device's form before touching the label, so a JavaException from that check leaves
 * the designer's text in place; with no label set or found on the object, the device is not asked
 * at all.
 */
#include "framework/frelo_device_text.h"

#include "framework/util.h"
#include "platform/java/java_exception.h"
#include "platform/ui/text.h"

namespace Frelo {

void FreloDeviceText::awake() {
  if (!Label) Label = getComponent<qm::Text>();
  if (!Label) return;
  bool tablet = false;
  try {
    tablet = Util::IS_TABLET();
  } catch (const qm::JavaException& e) {
    ERROR(std::string("Cannot tell a tablet from a phone: ") + e.what());
    return;
  }
  Label->text = _(tablet ? TabletText : PhoneText);
}

void FreloDeviceText::reflect(qm::TypeBuilder<FreloDeviceText>& t) {
  t.field("Label", &FreloDeviceText::Label)
      .field("TabletText", &FreloDeviceText::TabletText)
      .field("PhoneText", &FreloDeviceText::PhoneText);
}

} // namespace Frelo
