/*
 * Adds the Cancel choice to the information pop-up: a fourth text, an event, and a back action
 * that ends in OnCancel instead of OnOK.
 */
#include "framework/frelo_view_popup_query.h"

#include "framework/frelo_view_manager.h"

namespace Frelo {

void FreloViewPopupQuery::SetTitles(const std::string& titleOK, const std::string& titleCancel,
                                    const std::string& title, const std::string& description) {
  // The qualified name runs the base version directly, without virtual dispatch, and leaves only
  // the Cancel caption to set here.
  FreloViewPopupInfo::SetTitles(titleOK, title, description);
  setText(TitleCancel, titleCancel);
}

void FreloViewPopupQuery::OnCancelButton() { OnCancel(); }

// Goes through the virtual OnCancelButton(), so overriding that changes the button and the back
// action together.
void FreloViewPopupQuery::OnBackAction() { OnCancelButton(); }

FreloViewPopupQuery* FreloViewPopupQuery::Popup(const std::string& View, FreloView* Parent, const std::string& titleOK,
                                                const std::string& titleCancel, const std::string& title,
                                                const std::string& description) {
  FreloViewManager* manager = Manager("open pop-up " + View);
  // A plain information pop-up fails this cast, and the caller then gets null.
  auto* popup = manager ? dynamic_cast<FreloViewPopupQuery*>(manager->CreateView(View, Parent)) : nullptr;
  if (popup) popup->SetTitles(titleOK, titleCancel, title, description);
  return popup;
}

void FreloViewPopupQuery::reflect(qm::TypeBuilder<FreloViewPopupQuery>& t) {
  t.field("TitleCancel", &FreloViewPopupQuery::TitleCancel).op("OnCancelButton", &FreloViewPopupQuery::OnCancelButton);
}

} // namespace Frelo
