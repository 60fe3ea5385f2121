// The base of the framework's pop-ups: a view with an OK caption, a title and a description.
// Its back action answers OK. No pop-up operation closes the pop-up; its callbacks or a
// binding to Delete do. Main thread only.
#pragma once

#include "framework/frelo_view.h"
#include "platform/ui/text.h"

namespace Frelo {

using ButtonDelegate = qm::Event<>;

class FreloViewPopup : public FreloView {
public:
  qm::Text* TitleOK = nullptr;
  qm::Text* Title = nullptr;
  qm::Text* Description = nullptr;
  ButtonDelegate OnOK;

  void OnBackAction() override;
  // Logs "OK Button", then calls OnOK.
  virtual void OnOKButton();

  static void reflect(qm::TypeBuilder<FreloViewPopup>& t);

protected:
  static void setText(qm::Text* text, const std::string& value);
};

} // namespace Frelo
