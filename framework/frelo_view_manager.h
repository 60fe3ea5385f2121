// The root of a scene's view tree and the factory of its views: views are cloned by name from
// the templates under "Views/" in the resources and attached under their parent view. Its
// creation step makes it the scene's manager and opens InitialView. Main thread only.
#pragma once

#include "framework/frelo_view.h"

#include <string>

namespace Frelo {

class FreloViewManager : public FreloView {
public:
  std::string InitialView;

  // The scene's manager (the latest one made); null when there is none.
  static FreloViewManager* Instance();

  void awake() override;
  using FreloView::CreateView;
  // A new view under Parent (at top level when absent); a present Parent is shown unless the
  // new view hides its parent.
  FreloView* CreateView(const std::string& View, FreloView* Parent) override;
  // The same, but Parent's shown state follows the argument, even when no view was made.
  FreloView* CreateView(const std::string& View, FreloView* Parent, bool HideParent) override;
  // Clones the template "Views/" + View under Parent's object; null, with a warning, when there
  // is no such template or its root carries no view.
  FreloView* InstantiateView(const std::string& View, FreloView* Parent);
  void DeleteView(FreloView* View);
  void DeleteAllViews() override;
  void DeleteAllViews(const std::string& NewView) override;

  static void reflect(qm::TypeBuilder<FreloViewManager>& t);

private:
  FreloView* created(FreloView* child, const std::string& View);
};

} // namespace Frelo
