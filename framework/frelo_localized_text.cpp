/*
 * Takes the text already on the label as the key to translate and overwrites it with the result in
 * awake().
 */
#include "framework/frelo_localized_text.h"

#include "platform/ui/text.h"

namespace Frelo {

void FreloLocalizedText::awake() {
  if (!Label) Label = getComponent<qm::Text>();
  if (Label) Label->text = _(Label->text);
}

void FreloLocalizedText::reflect(qm::TypeBuilder<FreloLocalizedText>& t) {
  t.field("Label", &FreloLocalizedText::Label);
}

} // namespace Frelo
