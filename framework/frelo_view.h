// A view of the framework's view tree: the component on the root of a view template (among the
// resources under "Views/"). It is shown and hidden through its child "Content", hangs under its
// parent view's object, and opens other views from its button actions. Every creation and
// deletion goes through the scene's FreloViewManager. A destroyed view leaves its parent's
// Childs. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"
#include "framework/frelo_view_action.h"
#include "platform/core/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {
class SceneObject;
}

namespace Frelo {

using BackDelegate = qm::Event<>;
using EventView = qm::Event<>;

class FreloViewManager;

class FreloView : public FreloBehaviour {
public:
  ~FreloView() override;

  std::vector<FreloView*> Childs;
  FreloView* Parent = nullptr;
  bool HideParent = true;
  std::vector<FreloViewAction> Buttons;
  BackDelegate OnBack;
  EventView OnShowView;
  EventView OnHideView;
  qm::SceneObject* _Content = nullptr;

  // The child "Content" (cached); null, with a warning, for a view without one.
  qm::SceneObject* Content();
  bool Show();
  // Sets Content active or not and raises OnShowView / OnHideView, on every write.
  void Show(bool value);
  int32_t NumChildViews() const { return static_cast<int32_t>(Childs.size()); }

  void update() override;
  void start() override;
  void onDestroy() override;
  virtual void OnDelete();
  // OnBack's callbacks when it has any; otherwise Delete().
  virtual void OnBackAction();
  FreloView* CreateView(const std::string& View);
  virtual FreloView* CreateView(const std::string& View, FreloView* Parent);
  virtual FreloView* CreateView(const std::string& View, FreloView* Parent, bool HideParent);
  virtual void DeleteAllViews();
  virtual void DeleteAllViews(const std::string& NewView);
  // Destroys every view below this one, depth-first, and clears Childs; nothing is shown again.
  virtual void DeleteAllChildViews();
  // Leaves the parent (shown again) and is destroyed through the manager. Not for the manager.
  void Delete();
  void AddChild(FreloView* Child);
  void DeleteChild(FreloView* Child);

  // Sets Parent and remembers it, so that this view can leave the parent's Childs when destroyed.
  void SetParent(FreloView* parent);

  static void reflect(qm::TypeBuilder<FreloView>& t);

protected:
  // The scene's manager; null, with an error naming `what`, when the scene has none.
  static FreloViewManager* Manager(const std::string& what);

private:
  void runAction(const FreloViewAction& action);
  bool isManager() const;

  struct Wired {
    qm::WeakRef<qm::Button> button;
    uint64_t token;
  };
  std::vector<Wired> wired_;
  qm::WeakRef<FreloView> parentRef_;
};

} // namespace Frelo
