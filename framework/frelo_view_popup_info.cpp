/*
 * Opens an information pop-up through the scene's manager and writes its three texts.
 */
#include "framework/frelo_view_popup_info.h"

#include "framework/frelo_view_manager.h"

namespace Frelo {

void FreloViewPopupInfo::SetTitles(const std::string& titleOK, const std::string& title,
                                   const std::string& description) {
  setText(TitleOK, titleOK);
  setText(Title, title);
  setText(Description, description);
}

FreloViewPopupInfo* FreloViewPopupInfo::Popup(const std::string& View, FreloView* Parent, const std::string& titleOK,
                                              const std::string& title, const std::string& description) {
  FreloViewManager* manager = Manager("open pop-up " + View);
  // The cast gives null for a missing view as well as for one of another type. Pop-ups derived
  // from this class pass it, and captions beyond these three keep their template text.
  auto* popup = manager ? dynamic_cast<FreloViewPopupInfo*>(manager->CreateView(View, Parent)) : nullptr;
  if (popup) popup->SetTitles(titleOK, title, description);
  return popup;
}

void FreloViewPopupInfo::reflect(qm::TypeBuilder<FreloViewPopupInfo>&) {}

} // namespace Frelo
