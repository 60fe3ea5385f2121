/*
 * Runs one node of the view tree. start() hooks the designer's button actions to runAction(),
 * which opens another view, goes back or opens a URL, while creation and deletion are passed to
 * the scene's manager. Parent and Childs are raw pointers, so a view must leave its parent's list
 * before it is gone: Delete() does so at once, and the destructor covers the other ways a view can
 * end.
 */
#include "framework/frelo_view.h"

#include "framework/frelo_view_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

#include <algorithm>
#include <typeinfo>

namespace Frelo {

// parentRef_ is what tells whether the parent still exists; Parent itself is only compared, not
// followed. Unlinking a second time after Delete() changes nothing.
FreloView::~FreloView() {
  // A parent that outlives this view must not keep it among its children.
  if (FreloView* parent = parentRef_.get(); parent && parent == Parent) parent->DeleteChild(this);
}

// Compares the exact type, so a class derived from FreloViewManager does not count as the manager
// here.
bool FreloView::isManager() const { return typeid(*this) == typeid(FreloViewManager); }

FreloViewManager* FreloView::Manager(const std::string& what) {
  FreloViewManager* manager = FreloViewManager::Instance();
  if (!manager) qm::Log::error("No FreloViewManager in the scene: cannot " + what);
  return manager;
}

qm::SceneObject* FreloView::Content() {
  // Only a found object is cached; without one, each call searches again.
  if (_Content) return _Content;
  _Content = gameObject().child("Content");
  if (!_Content && !isManager()) qm::Log::warning(gameObject().name() + " view have not 'Content'");
  return _Content;
}

bool FreloView::Show() {
  qm::SceneObject* content = Content();
  return content && content->activeSelf();
}

void FreloView::Show(bool value) {
  qm::SceneObject* content = Content();
  if (!content) return;
  // The state changes before the event, so a listener that asks Show() gets the new value. A view
  // without Content raises neither event.
  content->setActive(value);
  if (value) OnShowView();
  else OnHideView();
}

void FreloView::update() { FreloBehaviour::update(); }

void FreloView::start() {
  for (const FreloViewAction& action : Buttons) {
    if (!action.Button) continue;
    // The listener holds its own copy of the action, so later edits to Buttons do not reach it.
    uint64_t token = action.Button->onClick.addListener([this, action](const qm::OpArg&) { runAction(action); });
    wired_.push_back({qm::WeakRef<qm::Button>(action.Button), token});
  }
}

void FreloView::onDestroy() { OnDelete(); }

// The listeners capture this view, so an override has to call this version too, or a button that
// outlives the view would call into a destroyed object.
void FreloView::OnDelete() {
  // Only the listeners this view added: bindings of the template and other listeners stay.
  for (const Wired& w : wired_)
    if (qm::Button* button = w.button.get()) button->onClick.removeListener(w.token);
  wired_.clear();
}

void FreloView::runAction(const FreloViewAction& action) {
  if (action.View.empty()) {
    OnBackAction();
    return;
  }
  switch (action.OpenMode) {
  case OPENVIEW_MODES::HIDE_CURRENT: CreateView(action.View, this); break;
  case OPENVIEW_MODES::DESTROY_CURRENT:
    // The new view becomes a sibling, not a child, because destroying this view's object takes the
    // objects below it along.
    CreateView(action.View, Parent);
    Delete();
    break;
  case OPENVIEW_MODES::SHOW_BOTH: CreateView(action.View, this, false); break;
  case OPENVIEW_MODES::OPEN_URL: engine().application.openURL(action.View); break;
  }
}

void FreloView::OnBackAction() {
  if (!OnBack.empty()) OnBack();
  else Delete();
}

FreloView* FreloView::CreateView(const std::string& View) { return CreateView(View, nullptr); }

FreloView* FreloView::CreateView(const std::string& View, FreloView* parent) {
  FreloViewManager* manager = Manager("create view " + View);
  // The manager overrides this overload, so the call ends in its factory and does not come back
  // here.
  return manager ? manager->CreateView(View, parent) : nullptr;
}

FreloView* FreloView::CreateView(const std::string& View, FreloView* parent, bool hideParent) {
  FreloViewManager* manager = Manager("create view " + View);
  return manager ? manager->CreateView(View, parent, hideParent) : nullptr;
}

void FreloView::DeleteAllViews() {
  if (FreloViewManager* manager = Manager("delete the views")) manager->DeleteAllViews();
}

void FreloView::DeleteAllViews(const std::string& NewView) {
  if (FreloViewManager* manager = Manager("delete the views")) manager->DeleteAllViews(NewView);
}

void FreloView::DeleteAllChildViews() {
  // Works on a copy because a destroyed child erases itself from Childs, which could invalidate
  // the loop's iterators.
  std::vector<FreloView*> children = Childs;
  for (FreloView* child : children) {
    child->DeleteAllChildViews();
    child->gameObject().destroy();
  }
  Childs.clear();
}

void FreloView::Delete() {
  if (isManager()) return;
  FreloViewManager* manager = Manager("delete view " + gameObject().name());
  if (!manager) return;
  if (Parent) {
    // Unlinked before the parent is shown, so its OnShowView listeners no longer find this view
    // among Childs.
    Parent->DeleteChild(this);
    Parent->Show(true);
  }
  manager->DeleteView(this);
}

void FreloView::AddChild(FreloView* Child) { Childs.push_back(Child); }

void FreloView::DeleteChild(FreloView* Child) { std::erase(Childs, Child); }

void FreloView::SetParent(FreloView* parent) {
  Parent = parent;
  parentRef_ = qm::WeakRef<FreloView>(parent);
}

void FreloView::reflect(qm::TypeBuilder<FreloView>& t) {
  t.field("HideParent", &FreloView::HideParent)
      .field("Buttons", &FreloView::Buttons)
      .op("Delete", &FreloView::Delete)
      .op("OnBackAction", &FreloView::OnBackAction)
      .op("DeleteAllChildViews", &FreloView::DeleteAllChildViews);
}

} // namespace Frelo
