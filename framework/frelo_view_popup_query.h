// A question pop-up: OK and Cancel. Its back action answers Cancel. Main thread only.
#pragma once

#include "framework/frelo_view_popup_info.h"

namespace Frelo {

class FreloViewPopupQuery : public FreloViewPopupInfo {
public:
  qm::Text* TitleCancel = nullptr;
  ButtonDelegate OnCancel;

  using FreloViewPopupInfo::SetTitles;
  virtual void SetTitles(const std::string& TitleOK, const std::string& TitleCancel, const std::string& Title,
                         const std::string& Description);
  // Calls OnCancel.
  virtual void OnCancelButton();
  void OnBackAction() override;

  static FreloViewPopupQuery* Popup(const std::string& View, FreloView* Parent, const std::string& TitleOK,
                                    const std::string& TitleCancel, const std::string& Title,
                                    const std::string& Description);

  static void reflect(qm::TypeBuilder<FreloViewPopupQuery>& t);
};

} // namespace Frelo
