/*
 * Adds the Maybe choice to the question pop-up, with its own text and event. Each SetTitles()
 * level sets one more caption and passes the rest down to its base.
 */
#include "framework/frelo_view_popup_three.h"

#include "framework/frelo_view_manager.h"
#include "platform/core/log.h"

namespace Frelo {

// All five arguments are strings, so a swapped pair still compiles. The order is the three button
// captions, then title and description.
void FreloViewPopupThree::SetTitles(const std::string& titleOK, const std::string& titleCancel,
                                    const std::string& titleMaybe, const std::string& title,
                                    const std::string& description) {
  FreloViewPopupQuery::SetTitles(titleOK, titleCancel, title, description);
  setText(TitleMaybe, titleMaybe);
}

void FreloViewPopupThree::OnMaybeButton() {
  qm::Log::info("Maybe button");
  OnMaybe();
}

FreloViewPopupThree* FreloViewPopupThree::Popup(const std::string& View, FreloView* Parent, const std::string& titleOK,
                                                const std::string& titleCancel, const std::string& titleMaybe,
                                                const std::string& title, const std::string& description) {
  FreloViewManager* manager = Manager("open pop-up " + View);
  // Needs a template whose root carries this class; a question pop-up gives null.
  auto* popup = manager ? dynamic_cast<FreloViewPopupThree*>(manager->CreateView(View, Parent)) : nullptr;
  if (popup) popup->SetTitles(titleOK, titleCancel, titleMaybe, title, description);
  return popup;
}

void FreloViewPopupThree::reflect(qm::TypeBuilder<FreloViewPopupThree>& t) {
  // Registered as an operation so that it can be reached by name, like OnOKButton and
  // OnCancelButton.
  t.field("TitleMaybe", &FreloViewPopupThree::TitleMaybe).op("OnMaybeButton", &FreloViewPopupThree::OnMaybeButton);
}

} // namespace Frelo
