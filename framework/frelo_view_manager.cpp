/*
 * Opens views by name and hangs them in a tree whose root is the manager itself. Both CreateView
 * overloads clone through InstantiateView, which sets the child's Parent, then pass the result to
 * created, which enters it in that parent's Childs. InstantiateView alone therefore makes a view
 * that its parent does not list. A template that cannot be loaded gives null and a log line.
 */
#include "framework/frelo_view_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/rect_transform.h"

namespace Frelo {

namespace {

// A weak reference, so it does not keep a destroyed manager alive.
qm::WeakRef<FreloViewManager>& instanceRef() {
  static qm::WeakRef<FreloViewManager> instance;
  return instance;
}

// The template's own name, numbered when a sibling already has it ("Info", "Info 2", ...).
std::string freeName(const qm::SceneObject& parent, const std::string& view) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept;
  // "Popups/Info" gives "Info".
  std::string base = view.substr(view.find_last_of('/') + 1);
  std::string name = base;
  for (int n = 2; parent.child(name); ++n) name = base + " " + std::to_string(n);
  return name;
}

} // namespace

FreloViewManager* FreloViewManager::Instance() { return instanceRef().get(); }

void FreloViewManager::awake() {
  // Set before InitialView opens, so code run while that view is made can already find the manager
  // through Instance().
  instanceRef() = qm::WeakRef<FreloViewManager>(this);
  if (!InitialView.empty()) CreateView(InitialView, nullptr);
}

FreloView* FreloViewManager::created(FreloView* child, const std::string& View) {
  if (child) child->Parent->AddChild(child);
  else qm::Log::info(View + " view not found");
  return child;
}

FreloView* FreloViewManager::CreateView(const std::string& View, FreloView* parent) {
  // At top level the manager is the parent but is not shown or hidden, so the child's HideParent
  // has no effect here.
  if (!parent) return created(InstantiateView(View, this), View);
  FreloView* child = InstantiateView(View, parent);
  if (child) parent->Show(!child->HideParent);
  return created(child, View);
}

FreloView* FreloViewManager::CreateView(const std::string& View, FreloView* parent, bool hideParent) {
  if (!parent) return created(InstantiateView(View, this), View);
  FreloView* child = InstantiateView(View, parent);
  parent->Show(!hideParent);
  return created(child, View);
}

FreloView* FreloViewManager::InstantiateView(const std::string& View, FreloView* parent) {
  std::string path = "Views/" + View;
  qm::Engine& e = engine();
  if (!e.resources.hasTemplate(path)) {
    qm::Log::warning("Cannot load view " + View);
    return nullptr;
  }
  qm::SceneObject& under = parent->gameObject();
  qm::SceneObject* clone = nullptr;
  try {
    clone = &qm::SceneLoader(e).instantiate(e.resources.templateFile(path), &under, nlohmann::json::object(),
                                            freeName(under, View));
  } catch (const std::exception& ex) {
    qm::Log::warning("Cannot load view " + View + ": " + ex.what());
    return nullptr;
  }
  auto* view = clone->getComponent<FreloView>();
  if (!view) {
    qm::Log::warning("Cannot load view " + View + ": its root carries no view");
    // The clone already hangs under the parent's object, so it must be removed or it would stay
    // there unlisted.
    e.destroyImmediate(*clone);
    return nullptr;
  }
  view->SetParent(parent);
  // Placed exactly over the parent, whatever the template's own placement.
  clone->transform().setLocalPosition(glm::vec3(0));
  clone->transform().setLocalScale(glm::vec3(1));
  if (auto* rect = clone->getComponent<qm::RectTransform>()) {
    rect->anchoredPosition = glm::vec2(0);
    rect->sizeDelta = glm::vec2(0);
  }
  return view;
}

void FreloViewManager::DeleteView(FreloView* View) {
  if (View) View->gameObject().destroy();
}

void FreloViewManager::DeleteAllViews() { DeleteAllChildViews(); }

void FreloViewManager::DeleteAllViews(const std::string& NewView) {
  // Must come first, since the new view also becomes a child of the manager and would be destroyed
  // with the others.
  DeleteAllChildViews();
  CreateView(NewView, nullptr);
}

void FreloViewManager::reflect(qm::TypeBuilder<FreloViewManager>& t) {
  t.field("InitialView", &FreloViewManager::InitialView);
}

} // namespace Frelo
