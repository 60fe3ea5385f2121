/*
 * Drives the view tree as a user would: JSON templates are registered, a scene with a
 * FreloViewManager is loaded, buttons are pressed by path, and the tests look at which views
 * exist, who their parent is and whether they are shown. Two steps depend on a frame: a new view's
 * buttons are wired in its start step, and a deleted view's object is looked up as gone only after
 * the next frame. The child lists, in contrast, change at once. The last fixture runs without a
 * manager to check the errors reported then.
 */
#include "framework/frelo_view.h"
#include "framework/frelo_view_manager.h"
#include "framework/frelo_view_popup_three.h"
#include "framework_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

using namespace Frelo;

namespace {

// A view template: `type` on the root, `fields` for it, buttons (name → action JSON) under Content.
std::string viewTemplate(const std::string& name, const std::string& type, const std::string& fields,
                         const std::vector<std::pair<std::string, std::string>>& buttons, bool content = true) {
  std::string actions, widgets;
  for (auto& [button, action] : buttons) {
    // The action is pasted right after the button path, so a non-empty one must begin with its own
    // comma. An empty one, as for Back, leaves an entry with a button and nothing to open.
    actions += std::string(actions.empty() ? "" : ",") + "{\"Button\": \"Content/" + button + "\"" + action + "}";
    widgets += std::string(widgets.empty() ? "" : ",") + "{\"name\": \"" + button +
               "\", \"components\": [{\"type\": \"Button\"}]}";
  }
  // Present in every template with Content, so that the text paths named by the pop-up fields find
  // an object, whichever kind of pop-up is built.
  std::string texts =
      R"({"name": "Title", "components": [{"type": "Text"}]}, {"name": "Description", "components": [{"type": "Text"}]},
                         {"name": "Ok", "components": [{"type": "Text"}]}, {"name": "Cancel", "components": [{"type": "Text"}]},
                         {"name": "Maybe", "components": [{"type": "Text"}]})";
  // The position and size are deliberately not zero, so a test can see that they are reset when
  // the view is placed. With content false the buttons and texts are dropped too.
  return R"({"object": {"name": ")" + name +
         R"(", "components": [{"type": "RectTransform", "anchoredPosition": [30, 40], "sizeDelta": [5, 5]},
             {"type": ")" +
         type + R"(", "Buttons": [)" + actions + "]" + fields + "}], \"children\": [" +
         (content ? "{\"name\": \"Content\", \"children\": [" + texts + (widgets.empty() ? "" : "," + widgets) + "]}"
                  : "") +
         "]}}";
}

// Begins with a comma because it is appended after the button list. Query and Three add their
// extra titles to it.
const char* kPopupFields =
    R"(, "Title": "Content/Title", "Description": "Content/Description", "TitleOK": "Content/Ok")";

class FreloViewTest : public FrameworkTest {
protected:
  // Registers the templates before any scene is loaded. Main offers one button for each way of
  // opening, and Lost names a template that does not exist.
  FreloViewTest() {
    view("Main", "FreloView", "",
         {{"Open", R"(, "View": "Child", "OpenMode": "HIDE_CURRENT")"},
          {"Both", R"(, "View": "Child", "OpenMode": "SHOW_BOTH")"},
          {"Swap", R"(, "View": "Other", "OpenMode": "DESTROY_CURRENT")"},
          {"Web", R"(, "View": "https://example.org/course", "OpenMode": "OPEN_URL")"},
          {"Lost", R"(, "View": "Nope")"},
          {"Back", ""}});
    view("Child", "FreloView", "", {{"Back", ""}, {"Deeper", R"(, "View": "Other")"}});
    view("Other", "FreloView", R"(, "HideParent": false)", {});
    view("Info", "FreloViewPopupInfo", kPopupFields, {{"Back", ""}});
    view("Query", "FreloViewPopupQuery", std::string(kPopupFields) + R"(, "TitleCancel": "Content/Cancel")",
         {{"Back", ""}});
    view("Three", "FreloViewPopupThree",
         std::string(kPopupFields) + R"(, "TitleCancel": "Content/Cancel", "TitleMaybe": "Content/Maybe")",
         {{"Back", ""}});
    view("Bare", "FreloView", "", {}, false);
    // Loads as an object, but has no view on its root.
    asset("resources/Views/Plain.json", R"({"object": {"name": "Plain"}})");
  }

  void view(const std::string& name, const std::string& type, const std::string& fields,
            const std::vector<std::pair<std::string, std::string>>& buttons, bool content = true) {
    asset("resources/Views/" + name + ".json", viewTemplate(name, type, fields, buttons, content));
  }

  FreloViewManager& load(const std::string& initial = "Main") {
    auto scene =
        asset("scenes/views.json",
              R"({"objects": [{"name": "Views", "components": [{"type": "FreloViewManager", "InitialView": ")" +
                  initial + R"("}]}]})");
    qm::SceneLoader(*engine).loadScene(scene);
    frames(1); // start steps wire the buttons
    return *FreloViewManager::Instance();
  }

  // The ASSERTs end only this helper, not the calling test, so later checks may fail as a
  // consequence of a press that did not happen. Views made since the last frame need frames(1)
  // before a press.
  void click(const std::string& path) {
    auto* o = engine->find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<qm::Button>()->press()) << path;
  }
  // Null means either that there is no such object or that it carries no view.
  FreloView* at(const std::string& path) {
    auto* o = engine->find(path);
    return o ? o->getComponent<FreloView>() : nullptr;
  }
  template <class T> T* popupAt(const std::string& path) { return dynamic_cast<T*>(at(path)); }
};

// The callbacks keep a pointer to this record, so it must stay in place for as long as the view
// can raise events.
struct Counts {
  int shown = 0, hidden = 0;
  void watch(FreloView& v) {
    v.OnShowView.add([this] { ++shown; });
    v.OnHideView.add([this] { ++hidden; });
  }
};

TEST_F(FreloViewTest, HideCurrentHidesTheParentUntilTheChildGoesBack) {
  auto& manager = load();
  FreloView* main = at("/Views/Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(manager.Childs, std::vector<FreloView*>{main});
  EXPECT_EQ(main->Parent, &manager);
  // The template says 30, 40 and 5, 5; placing the view has set both to zero.
  EXPECT_EQ(main->gameObject().getComponent<qm::RectTransform>()->anchoredPosition, glm::vec2(0));
  EXPECT_EQ(main->gameObject().getComponent<qm::RectTransform>()->sizeDelta, glm::vec2(0));
  Counts counts;
  counts.watch(*main);

  click("/Views/Main/Content/Open");
  FreloView* child = at("/Views/Main/Child");
  ASSERT_NE(child, nullptr) << "a child hangs under its parent's object, not under its Content";
  EXPECT_FALSE(main->Show());
  EXPECT_EQ(counts.hidden, 1);
  EXPECT_EQ(main->Childs, std::vector<FreloView*>{child});
  // The parent is hidden, yet its child is still active: hiding must not switch off the parent's
  // own object, because the child hangs under it.
  EXPECT_TRUE(child->gameObject().activeInHierarchy());

  // Runs the child's start step, without which its Back button would have no listener.
  frames(1);
  click("/Views/Main/Child/Content/Back");
  EXPECT_TRUE(main->Show());
  EXPECT_EQ(counts.shown, 1);
  // The child leaves the list at once, while its object is looked up only after the frame that
  // follows.
  EXPECT_EQ(main->NumChildViews(), 0);
  frames(1);
  EXPECT_EQ(engine->find("/Views/Main/Child"), nullptr);
}

TEST_F(FreloViewTest, ShowBothKeepsTheParentShown) {
  load();
  FreloView* main = at("/Views/Main");
  Counts counts;
  counts.watch(*main);
  click("/Views/Main/Content/Both");
  EXPECT_TRUE(main->Show());
  // The parent was already shown, but opening with SHOW_BOTH shows it again and raises the event
  // once more.
  EXPECT_EQ(counts.shown, 1);
  EXPECT_EQ(counts.hidden, 0);
  EXPECT_EQ(main->NumChildViews(), 1);
}

TEST_F(FreloViewTest, DestroyCurrentReplacesATopLevelView) {
  auto& manager = load();
  click("/Views/Main/Content/Swap");
  frames(1);
  FreloView* other = at("/Views/Other");
  ASSERT_NE(other, nullptr);
  // The new view goes where the old one hung, under the manager, and not under the view being
  // destroyed.
  EXPECT_EQ(other->Parent, &manager);
  EXPECT_EQ(manager.Childs, std::vector<FreloView*>{other});
  EXPECT_EQ(engine->find("/Views/Main"), nullptr);
}

TEST_F(FreloViewTest, BackRunsOnBackInsteadOfDeleting) {
  auto& manager = load();
  int backs = 0;
  // One callback here is enough to change what Back does: it is called and the view stays.
  at("/Views/Main")->OnBack.add([&] { ++backs; });
  click("/Views/Main/Content/Back");
  frames(1);
  EXPECT_EQ(backs, 1);
  ASSERT_NE(at("/Views/Main"), nullptr);
  EXPECT_EQ(manager.NumChildViews(), 1);
  manager.Delete(); // the manager is never deleted
  frames(1);
  EXPECT_EQ(FreloViewManager::Instance(), &manager);
}

TEST_F(FreloViewTest, PopupBackButtonsAnswerOkOrCancel) {
  load("");
  struct Case {
    const char* view;
    int ok, cancel;
    bool okLine;
  };
  // Back counts as OK where that is the sole answer, and as Cancel where there is one: Info gives
  // 1 and 0, Query and Three give 0 and 1.
  for (const Case& c : {Case{"Info", 1, 0, true}, Case{"Query", 0, 1, false}, Case{"Three", 0, 1, false}}) {
    SCOPED_TRACE(c.view);
    // The Info case logs "OK Button", which would otherwise still be found in the cases after it.
    log.clear();
    // The cast to the Info kind succeeds for all three, as the other two derive from it. Only
    // those two have OnCancel, hence the second cast below.
    auto* popup = dynamic_cast<FreloViewPopupInfo*>(FreloViewManager::Instance()->CreateView(c.view));
    ASSERT_NE(popup, nullptr);
    int ok = 0, cancel = 0;
    popup->OnOK.add([&] { ++ok; });
    if (auto* q = dynamic_cast<FreloViewPopupQuery*>(popup)) q->OnCancel.add([&] { ++cancel; });
    frames(1);
    click(popup->gameObject().path() + "/Content/Back");
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(log.contains("OK Button"), c.okLine);
    EXPECT_NE(at(popup->gameObject().path()), nullptr) << "no pop-up operation closes the pop-up";
  }
}

TEST_F(FreloViewTest, PopupBuildersFillTheirTextsAndRefuseOtherKinds) {
  auto& manager = load();
  FreloView* main = at("/Views/Main");
  // The button texts come first, in the order OK, Cancel, Maybe, followed by the title and the
  // description.
  auto* three = FreloViewPopupThree::Popup("Three", main, "Sí", "No", "Quizá", "¿Seguro?", "Se borrará todo.");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->Title->text, "¿Seguro?");
  EXPECT_EQ(three->Description->text, "Se borrará todo.");
  EXPECT_EQ(three->TitleOK->text, "Sí");
  EXPECT_EQ(three->TitleCancel->text, "No");
  EXPECT_EQ(three->TitleMaybe->text, "Quizá");
  EXPECT_FALSE(main->Show()) << "the two-argument creation hides the parent";
  int maybes = 0;
  three->OnMaybe.add([&] { ++maybes; });
  // Called directly, since no button in the template is bound to this answer.
  three->OnMaybeButton();
  EXPECT_EQ(maybes, 1);
  EXPECT_TRUE(log.contains("Maybe button"));

  EXPECT_NE(FreloViewPopupInfo::Popup("Three", nullptr, "a", "b", "c"), nullptr) << "a derived kind counts";
  // The Info template is made first and its kind checked afterwards, so the call returns null but
  // leaves a view under the manager. The next call finds no template and adds nothing.
  EXPECT_EQ(FreloViewPopupQuery::Popup("Info", nullptr, "a", "b", "c", "d"), nullptr);
  EXPECT_EQ(FreloViewPopupInfo::Popup("Nope", nullptr, "a", "b", "c"), nullptr);
  // Main, the second Three, and the Info the question builder refused (made, but not returned).
  EXPECT_EQ(manager.NumChildViews(), 3);
}

TEST_F(FreloViewTest, DeleteAllViewsWithANameStartsAFreshTree) {
  auto& manager = load();
  click("/Views/Main/Content/Open");
  frames(1);
  click("/Views/Main/Child/Content/Deeper");
  FreloView* child = at("/Views/Main/Child");
  ASSERT_EQ(child->NumChildViews(), 1);
  // The name is also that of the deepest old view, Main > Child > Other, so the checks below must
  // tell the old one from the new one at the top.
  manager.DeleteAllViews("Other");
  // Read before the next frame, while the deleted child's object can still be reached through the
  // pointer.
  EXPECT_EQ(child->NumChildViews(), 0);
  frames(1);
  EXPECT_EQ(engine->find("/Views/Main"), nullptr);
  ASSERT_NE(at("/Views/Other"), nullptr);
  EXPECT_EQ(manager.Childs, std::vector<FreloView*>{at("/Views/Other")});
}

TEST_F(FreloViewTest, AMissingTemplateLeavesTheTreeAsItWas) {
  auto& manager = load();
  FreloView* main = at("/Views/Main");
  click("/Views/Main/Content/Lost");
  EXPECT_TRUE(log.contains("Cannot load view Nope"));
  EXPECT_TRUE(log.contains("Nope view not found"));
  EXPECT_TRUE(main->Show());
  EXPECT_EQ(main->NumChildViews(), 0);
  // The three-argument form sets the parent's state even so.
  EXPECT_EQ(manager.CreateView("Nope", main, true), nullptr);
  // The flag asked for the parent to be hidden, and that is carried out although no view was made.
  EXPECT_FALSE(main->Show());
  // A template whose root is no view makes nothing either.
  EXPECT_EQ(manager.CreateView("Plain", main), nullptr);
  EXPECT_EQ(engine->find("/Views/Main/Plain"), nullptr);
  EXPECT_TRUE(log.contains("Cannot load view Plain"));
}

TEST_F(FreloViewTest, OpenUrlHandsTheAddressToTheSystem) {
  load();
  click("/Views/Main/Content/Web");
  EXPECT_EQ(engine->application.openedUrls(), std::vector<std::string>{"https://example.org/course"});
  EXPECT_EQ(at("/Views/Main")->NumChildViews(), 0);
}

TEST_F(FreloViewTest, AViewWithoutContentWarnsAndIgnoresShow) {
  load("Bare");
  FreloView* bare = at("/Views/Bare");
  Counts counts;
  counts.watch(*bare);
  bare->Show(false);
  EXPECT_FALSE(bare->Show());
  EXPECT_EQ(counts.hidden, 0);
  EXPECT_TRUE(log.contains("Bare view have not 'Content'"));
  // The missing Content is reported for the view named Bare, but not for the manager, whose object
  // is named Views.
  EXPECT_FALSE(log.contains("Views view have not"));
  FreloViewManager::Instance()->Show(true); // the manager has no Content and says nothing
  EXPECT_FALSE(log.contains("Views view have not"));
}

TEST_F(FreloViewTest, AViewDestroyedDirectlyLeavesItsParentsChildren) {
  load();
  FreloView* main = at("/Views/Main");
  click("/Views/Main/Content/Both");
  ASSERT_EQ(main->NumChildViews(), 1);
  FreloViewManager::Instance()->DeleteView(at("/Views/Main/Child"));
  frames(1);
  EXPECT_EQ(main->NumChildViews(), 0);
  // The child's object is gone by now, so this relies on the parent having dropped it from its
  // list.
  main->DeleteAllChildViews(); // touches no destroyed view
}

TEST_F(FreloViewTest, DestroyedViewsTakeTheirButtonListenersAlong) {
  load();
  auto* button = engine->find("/Views/Main/Content/Open")->getComponent<qm::Button>();
  button->onClick.addListener([](const qm::OpArg&) {});
  // One listener was added by the view when it started, the other by the test on the line above.
  EXPECT_EQ(button->onClick.listenerCount(), 2u);
  // Called by hand, so that the object and its button still exist and the remaining listeners can
  // be counted.
  at("/Views/Main")->OnDelete();
  EXPECT_EQ(button->onClick.listenerCount(), 1u) << "only the view's own listener goes";
}

class FreloViewWithoutManagerTest : public FrameworkTest {};

TEST_F(FreloViewWithoutManagerTest, CreatingAndDeletingReportAnError) {
  auto& view = attach<FreloView>("Lonely");
  engine->createObject("Content", &view.gameObject());
  EXPECT_EQ(view.CreateView("Main"), nullptr);
  EXPECT_TRUE(log.contains("No FreloViewManager in the scene: cannot create view Main"));
  EXPECT_EQ(FreloViewPopupInfo::Popup("Info", &view, "a", "b", "c"), nullptr);
  // Deleting goes through the manager as well, so without one it only logs an error. The frame
  // that follows would have removed the object if it had been marked for destruction.
  view.Delete();
  frames(1);
  EXPECT_NE(engine->find("/Lonely"), nullptr);
  EXPECT_TRUE(log.contains("cannot delete view Lonely"));
}

} // namespace
