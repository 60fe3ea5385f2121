// A three-choice pop-up: OK, Cancel and Maybe. Its back action answers Cancel. Main thread only.
#pragma once

#include "framework/frelo_view_popup_query.h"

namespace Frelo {

class FreloViewPopupThree : public FreloViewPopupQuery {
public:
  qm::Text* TitleMaybe = nullptr;
  ButtonDelegate OnMaybe;

  using FreloViewPopupQuery::SetTitles;
  virtual void SetTitles(const std::string& TitleOK, const std::string& TitleCancel, const std::string& TitleMaybe,
                         const std::string& Title, const std::string& Description);
  // Logs "Maybe button", then calls OnMaybe.
  virtual void OnMaybeButton();

  static FreloViewPopupThree* Popup(const std::string& View, FreloView* Parent, const std::string& TitleOK,
                                    const std::string& TitleCancel, const std::string& TitleMaybe,
                                    const std::string& Title, const std::string& Description);

  static void reflect(qm::TypeBuilder<FreloViewPopupThree>& t);
};

} // namespace Frelo
