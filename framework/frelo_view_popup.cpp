/*
 * Turns the back action into an OK answer and gives derived pop-ups a text setter that skips a
 * label left null.
 */
#include "framework/frelo_view_popup.h"

#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace Frelo {

// Calls the virtual OnOKButton(), so an override there handles back too. OnBack is not consulted.
void FreloViewPopup::OnBackAction() { OnOKButton(); }

void FreloViewPopup::OnOKButton() {
  qm::Log::info("OK Button");
  OnOK();
}

void FreloViewPopup::setText(qm::Text* text, const std::string& value) {
  if (text) text->text = value;
}

void FreloViewPopup::reflect(qm::TypeBuilder<FreloViewPopup>& t) {
  t.field("TitleOK", &FreloViewPopup::TitleOK)
      .field("Title", &FreloViewPopup::Title)
      .field("Description", &FreloViewPopup::Description)
      .op("OnOKButton", &FreloViewPopup::OnOKButton);
}

} // namespace Frelo
