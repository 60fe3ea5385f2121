// An information pop-up: one OK button. Popup() opens one from a view template and fills in its
// texts. Main thread only.
#pragma once

#include "framework/frelo_view_popup.h"

namespace Frelo {

class FreloViewPopupInfo : public FreloViewPopup {
public:
  virtual void SetTitles(const std::string& TitleOK, const std::string& Title, const std::string& Description);

  // Opens View under Parent (hiding it when the template says so); null when no view was made
  // or it is not an information pop-up.
  static FreloViewPopupInfo* Popup(const std::string& View, FreloView* Parent, const std::string& TitleOK,
                                   const std::string& Title, const std::string& Description);

  static void reflect(qm::TypeBuilder<FreloViewPopupInfo>& t);
};

} // namespace Frelo
