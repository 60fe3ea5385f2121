/*
 * Checks how JSON scene files become live objects: fields set by name, paths turned into pointers,
 * button bindings wired, and templates expanded with their parameters. Tests write small files
 * into the assets folder, load them, then look objects up by path and read a probe component or a
 * text. Parameters come from three layers, the style file, the template's defaults and the
 * instance, and several tests depend on which one wins. The remaining tests feed in broken or
 * oversized input and expect one error that names the place, with no objects left behind.
 */
#include "support/engine_fixture.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include <gmock/gmock.h>

namespace {

// A component with one field of each kind the loader reads, and operations to bind.
class Probe : public qm::Component {
public:
  // The defaults differ from the values the main test loads and checks, so a field the loader
  // skipped would show up there.
  int count = 0;
  float speed = 0;
  std::string title;
  bool on = false;
  qm::Color tint;
  glm::vec3 offset{0};
  qm::SceneObject* panel = nullptr;
  qm::Text* label = nullptr;
  std::vector<qm::SceneObject*> pages;
  std::vector<std::string> names;
  // Records whether a reference was already set when awake ran, which cannot be told from the
  // pointers once loading is over.
  bool awokeWithReferences = false;
  // The operations append here in call order, so one comparison checks which bindings fired, in
  // what order and with which arguments.
  std::vector<std::string> received;

  void awake() override { awokeWithReferences = panel != nullptr || label != nullptr; }
  void open() { received.push_back("open"); }
  void show(qm::SceneObject* o) { received.push_back("show " + (o ? o->path() : std::string("none"))); }
  void pick(int n) { received.push_back("pick " + std::to_string(n)); }
  void say(const std::string& s) { received.push_back("say " + s); }

  // The strings are the names that scene files use; a key not listed here is refused as an unknown
  // field, and a method not listed as a missing operation. The four operations take nothing, an
  // object, an integer and a string, and a binding's "arg" must fit that type: pick with "x" is an
  // error at load time.
  static void reflect(qm::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("title", &Probe::title)
        .field("on", &Probe::on)
        .field("tint", &Probe::tint)
        .field("offset", &Probe::offset)
        .field("panel", &Probe::panel)
        .field("label", &Probe::label)
        .field("pages", &Probe::pages)
        .field("names", &Probe::names)
        .op("open", &Probe::open)
        .op("show", &Probe::show)
        .op("pick", &Probe::pick)
        .op("say", &Probe::say);
  }
};

class SceneLoaderTest : public EngineTest {
protected:
  // Probe has to be registered before a scene names it. GoogleTest builds a new fixture for each
  // test, so within one process this registration is repeated under the same name.
  SceneLoaderTest() { qm::TypeRegistry::global().add<Probe>("Probe"); }
  // BadSceneTest looks for this file name in the error text, so the two must change together.
  void load(const std::string& json) { loadAs("scene.json", json); }
  // Loaded documents are kept by file name: a second scene needs a name of its own.
  void loadAs(const std::string& file, const std::string& json) {
    qm::SceneLoader(*engine).loadScene(asset(file, json));
  }
};

TEST_F(SceneLoaderTest, SetsFieldsResolvesReferencesAndWiresBindings) {
  // The label path has no leading slash and is looked up from the template's own object, so the
  // same file works as /Canvas/Earth and later as /Canvas/Panel/Water.
  asset("templates/card.json", R"json({ "params": {"caption": "?", "n": 1},
      "object": { "name": "Card", "children": [ { "name": "Caption", "components": [ {"type": "Text", "text": "${caption} (${n})"} ] } ],
                  "components": [ {"type": "Probe", "count": "${n}", "label": "Caption"} ] } })json");
  // Root comes before Canvas yet points into it, so references can be resolved only once the later
  // objects exist. Panel is inactive and must still be found by its path.
  load(R"json({ // comments are allowed
    "objects": [
      { "name": "Root", "components": [ { "type": "Probe", "count": 3, "speed": 1.5, "title": "¡Hola!", "on": true,
          "tint": "#FF000080", "offset": [1, 2, 3], "panel": "/Canvas/Panel", "label": "/Canvas/Panel/Title",
          "pages": ["/Canvas", "/Canvas/Panel"], "names": ["a", "b"] } ] },
      { "name": "Canvas", "children": [
          { "name": "Panel", "active": false, "children": [ { "name": "Title", "components": [ {"type": "Text", "text": "Tierra"} ] } ] },
          { "name": "Go", "components": [ { "type": "Button", "onClick": [
              { "target": "/Root", "component": "Probe", "method": "open" },
              { "target": "/Root", "component": "Probe", "method": "show", "arg": "/Canvas/Panel" },
              { "target": "/Root", "component": "Probe", "method": "pick", "arg": 7 },
              { "target": "/Root", "component": "Probe", "method": "say", "arg": "hi" } ] } ] },
          { "template": "templates/card.json", "name": "Earth", "params": { "caption": "La Tierra", "n": 4 } } ] } ] })json");
  auto* probe = engine->find("/Root")->getComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  // References are filled in before awake runs, so a component may use them there.
  EXPECT_TRUE(probe->awokeWithReferences);
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->title, "¡Hola!");
  // The last two hex digits are alpha: 0x80 is 128, hence 128 / 255.
  EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(probe->panel, engine->find("/Canvas/Panel"));
  EXPECT_EQ(probe->label->text, "Tierra");
  EXPECT_EQ(probe->pages.size(), 2u);
  EXPECT_FALSE(engine->find("/Canvas/Panel")->activeSelf());
  EXPECT_TRUE(engine->find("/Canvas/Go")->activeInHierarchy());

  ASSERT_TRUE(engine->find("/Canvas/Go")->getComponent<qm::Button>()->press());
  // The bindings run in the order the file lists them, and the path given to show arrives as the
  // object itself.
  EXPECT_EQ(probe->received, (std::vector<std::string>{"open", "show /Canvas/Panel", "pick 7", "say hi"}));

  auto* card = engine->find("/Canvas/Earth")->getComponent<Probe>();
  EXPECT_EQ(card->count, 4); // a whole-string parameter keeps its JSON type
  EXPECT_EQ(card->label->text, "La Tierra (4)");

  // Cloning the template again at run time, under another parent.
  auto& clone = qm::SceneLoader(*engine).instantiate(engine->paths.assetsDir / "templates/card.json",
                                                     engine->find("/Canvas/Panel"), {{"caption", "El agua"}}, "Water");
  EXPECT_EQ(clone.path(), "/Canvas/Panel/Water");
  // Only the caption is passed, so n falls back to the template's default of 1, and "Water"
  // replaces the template's own name Card.
  EXPECT_EQ(clone.getComponent<Probe>()->label->text, "El agua (1)");
}

// The style file's names are defaults under a template's own and an instance's parameters,
// also inside a template's own defaults; a style file without its params is refused.
TEST_F(SceneLoaderTest, StyleNamesAreDefaultsForEveryTemplate) {
  asset("templates/style.json", R"json({ "params": { "ink": "#102030", "size": 40, "caption": "style" } })json");
  // The default "${size}" does not refer to itself: it takes the 40 from the style file. Caption
  // is set in both files and the template's "own" wins; ink is not declared here at all and comes
  // straight from the style file.
  asset("templates/label.json", R"json({ "params": { "size": "${size}", "caption": "own" },
      "object": { "name": "L", "components": [ {"type": "Text", "text": "${caption}", "fontSize": "${size}", "color": "${ink}"} ] } })json");
  // Given also overrides ink, a name that only the style file declares, so an instance may set
  // style names directly.
  load(R"json({ "objects": [
      { "template": "templates/label.json", "name": "Plain" },
      { "template": "templates/label.json", "name": "Given", "params": { "size": 56, "ink": "#FFFFFF" } } ] })json");
  auto* plain = engine->find("/Plain")->getComponent<qm::Text>();
  EXPECT_EQ(plain->fontSize, 40);
  EXPECT_EQ(plain->text, "own");
  EXPECT_NEAR(plain->color.r, 0x10 / 255.0f, 1e-6);
  auto* given = engine->find("/Given")->getComponent<qm::Text>();
  EXPECT_EQ(given->fontSize, 56);
  EXPECT_NEAR(given->color.r, 1.0f, 1e-6);
}

// How parameters reach nested templates: a value written at the scene is taken as it is, and
// its own ${...} is filled in where a template hands it on to another template; an instance's
// placement keys and the parts added at an instance are filled in with the outer parameters; a
// whole-string parameter can stand for the children or components; a template whose object is
// itself an instance passes its parameters on.
TEST_F(SceneLoaderTest, ParametersReachNestedTemplatesOverridesAndWholeValues) {
  asset("templates/style.json", R"json({ "params": { "water": "#1F78B4", "big": 50 } })json");
  asset("templates/label.json", R"json({ "params": { "text": "?", "tint": "#000000", "at": 0 },
      "object": { "name": "Label", "position": ["${at}", 0, 0],
                  "components": [ {"type": "Text", "text": "${text}", "color": "${tint}", "fontSize": "${big}"} ] } })json");
  // The inner label is named by "${id}" and gets its own position and an added child. These belong
  // to the instance inside row.json, so they are filled in with the row's parameters and not with
  // those of label.json.
  asset("templates/row.json", R"json({ "params": { "tint": "#FFFFFF", "id": "Row", "extra": [], "parts": [] },
      "object": { "name": "Row", "components": "${parts}", "children": [
        { "template": "templates/label.json", "name": "${id}", "position": [2, "${big}", 0],
          "params": { "text": "${id} in ${tint}", "tint": "${tint}" },
          "children": [ { "name": "Note", "components": [ {"type": "Text", "text": "note of ${id}"} ] } ] },
        { "name": "More", "children": "${extra}" } ] } })json");
  asset("templates/wrap.json", R"json({ "params": { "id": "Wrapped" },
      "object": { "template": "templates/row.json", "name": "Wrap", "params": { "id": "${id}", "tint": "#00FF00" } } })json");
  // The tint of A travels as the plain text "${water}" into row.json, which hands it on to
  // label.json; there it is filled in from the style file and becomes #1F78B4. The second instance
  // gives no name, so it takes Wrap from wrap.json, and its id passes through wrap.json to
  // row.json.
  load(R"json({ "objects": [
      { "template": "templates/row.json", "name": "A", "params": { "tint": "${water}", "id": "Left",
          "parts": [ {"type": "Text", "text": "row ${id}"} ],
          "extra": [ { "template": "templates/label.json", "name": "X", "params": { "text": "x", "at": 3 } } ] } },
      { "template": "templates/wrap.json", "params": { "id": "Inner" } } ] })json");

  auto* left = engine->find("/A/Left");
  ASSERT_NE(left, nullptr);
  // The template alone would place the label at (0, 0, 0), since "at" defaults to 0. The
  // instance's [2, "${big}", 0] replaces that, with 50 for big from the style file.
  EXPECT_EQ(left->transform().localPosition(), glm::vec3(2, 50, 0)); // the instance's keys win
  auto* text = left->getComponent<qm::Text>();
  EXPECT_EQ(text->text, "Left in #1F78B4");
  EXPECT_NEAR(text->color.b, 0xB4 / 255.0f, 1e-6);
  EXPECT_EQ(text->fontSize, 50);
  EXPECT_EQ(engine->find("/A/Left/Note")->getComponent<qm::Text>()->text, "note of Left");
  // A whole-string parameter is the value as written at the scene: not filled in again.
  EXPECT_EQ(engine->find("/A")->getComponent<qm::Text>()->text, "row ${id}");
  auto* x = engine->find("/A/More/X");
  ASSERT_NE(x, nullptr);
  // X has no position of its own, so the template's ["${at}", 0, 0] applies with the 3 given in
  // its parameters.
  EXPECT_EQ(x->transform().localPosition(), glm::vec3(3, 0, 0));
  EXPECT_EQ(x->getComponent<qm::Text>()->text, "x");

  auto* inner = engine->find("/Wrap/Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getComponent<qm::Text>()->text, "Inner in #00FF00");
}

TEST_F(SceneLoaderTest, StyleFileWithoutParamsIsRefused) {
  asset("templates/style.json", R"json({ "palette": {} })json");
  // This template is valid and uses no parameters, so the refusal can come only from the style
  // file, which is read even when nothing refers to it.
  asset("templates/label.json", R"json({ "object": { "name": "L" } })json");
  try {
    load(R"json({ "objects": [ { "template": "templates/label.json" } ] })json");
    FAIL() << "loaded with a bad style file";
  } catch (const qm::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("style.json"), std::string::npos) << e.what();
  }
}

// One row of the table below. The name becomes part of the GoogleTest test name, so it must be
// unique and made of letters, digits or underscores.
struct BadScene {
  const char* name;
  const char* json;
  const char* message; // a fragment of the one error
};

// Takes load and the Probe registration from the fixture and adds the table row, which GetParam
// returns.
class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithOneMessageNamingThePlace) {
  const BadScene& c = GetParam();
  try {
    load(c.json);
    // FAIL leaves the test function at once, so the checks below run only after the expected
    // exception.
    FAIL() << "loaded a bad scene";
  } catch (const qm::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("scene.json"), std::string::npos) << e.what();
  }
  // Nothing of the failed load stays behind.
  EXPECT_TRUE(engine->root().children().empty());
}

// The rows cover the stages at which a load can fail: reading the JSON, the keys of an object,
// component types and field values, references, bindings and template paths. Messages are matched
// as fragments, so a row may hold only the telling part. In NumberBeyondDouble the column is
// counted from 1 and points at the first digit of 1e999, so any edit to the text before it changes
// the expected 75.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"NotJson", R"json({ "objects": [ )json", "not valid JSON"},
        BadScene{"NoObjects", R"json({ "things": [] })json", "a scene file needs an array \"objects\""},
        BadScene{"UnknownType", R"json({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })json",
                 "object /A: field 'type': unknown component type Nope"},
        BadScene{"UnknownField",
                 R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "colour": 1 } ] } ] })json",
                 "object /A: field 'Probe.colour': unknown field of Probe"},
        BadScene{
            "WrongValueType",
            R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": "three" } ] } ] })json",
            "field 'Probe.count': expected an integer, found a string"},
        BadScene{
            "WrongArrayType",
            R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "offset": [1, 2] } ] } ] })json",
            "expected an array of 3 numbers"},
        BadScene{
            "DanglingReference",
            R"json({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Probe", "panel": "/A/Missing" } ] } ] } ] })json",
            "object /A/B: field 'Probe.panel': dangling reference: no object at /A/Missing"},
        BadScene{"WrongComponentReference",
                 R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "label": "/A" } ] } ] })json",
                 "has no component of the referenced type"},
        BadScene{"DuplicateSibling",
                 R"json({ "objects": [ { "name": "A", "children": [ { "name": "B" }, { "name": "B" } ] } ] })json",
                 "duplicate name"},
        BadScene{"MissingName", R"json({ "objects": [ { "active": true } ] })json", "every object needs a name"},
        BadScene{"UnknownObjectKey", R"json({ "objects": [ { "name": "A", "colour": 1 } ] })json",
                 "field 'colour': unknown key"},
        BadScene{
            "BindingToMissingMethod",
            R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe" }, { "type": "Button", "onClick": [ { "target": "/A", "component": "Probe", "method": "close" } ] } ] } ] })json",
            "component Probe has no operation close"},
        BadScene{
            "BindingArgumentOfWrongKind",
            R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe" }, { "type": "Button", "onClick": [ { "target": "/A", "component": "Probe", "method": "pick", "arg": "x" } ] } ] } ] })json",
            "operation pick takes an integer"},
        BadScene{"MissingTemplate", R"json({ "objects": [ { "template": "templates/none.json" } ] })json",
                 "no template at templates/none.json"},
        BadScene{"TemplateOutsideAssets", R"json({ "objects": [ { "template": "../secret.json" } ] })json",
                 "leaves the assets folder"},
        BadScene{"NumberBeyondDouble",
                 R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 1e999 } ] } ] })json",
                 "line 1, column 75: number 1e999 is beyond the range of a double"},
        BadScene{"BadColour",
                 R"json({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "tint": "red" } ] } ] })json",
                 "expected a colour"}),
    [](const auto& row) { return std::string(row.param.name); });

// Outside scene files that would exhaust the stack or the memory: each fails with its place,
// and a large flat scene loads.
TEST_F(SceneLoaderTest, DeepNestingAndRepeatingTemplatesAreRefusedAndLargeScenesLoad) {
  std::string deep = R"({ "objects": [ )";
  // Each pass opens an object and an array and nothing is ever closed. The depth limit must
  // therefore stop the reader before it reaches the end of the text, where the error would be
  // plain invalid JSON.
  for (int i = 0; i < 100000; ++i) deep += R"({ "name": "A", "children": [ )";
  // The load is wrapped in a lambda because ThrowsMessage calls it itself to catch the exception.
  EXPECT_THAT([&] { load(deep); },
              testing::ThrowsMessage<qm::SceneError>(testing::HasSubstr("nested deeper than 256 levels")));

  // Twelve files, each with ten copies of the next: 10^12 objects if nothing stopped it.
  for (int level = 0; level < 12; ++level) {
    std::string children;
    for (int copy = 0; copy < 10; ++copy) {
      // The last file gets no children, so the chain ends without naming a template that does not
      // exist.
      if (level == 11) break;
      // The comma goes before each copy except the first, and the names C0 to C9 keep siblings
      // distinct, so the expansion limit is the only thing left to fail.
      children += std::string(copy ? "," : "") + R"({ "template": "templates/t)" + std::to_string(level + 1) +
                  R"(.json", "name": "C)" + std::to_string(copy) + "\" }";
    }
    asset("templates/t" + std::to_string(level) + ".json",
          R"({ "object": { "name": "T", "children": [ )" + children + " ] } }");
  }
  // The first five levels alone would make 1 + 10 + 100 + 1000 + 10000 = 11111 instances, already
  // over the limit of 10000.
  EXPECT_THAT([&] { loadAs("bomb.json", R"({ "objects": [ { "template": "templates/t0.json" } ] })"); },
              testing::ThrowsMessage<qm::SceneError>(testing::HasSubstr("template expansion passes 10000 instances")));
  EXPECT_TRUE(engine->root().children().empty());

  std::string flat = R"({ "objects": [ )";
  // These are plain objects and not template instances, so 20000 of them may pass the limit of
  // 10000.
  for (int i = 0; i < 20000; ++i) flat += std::string(i ? "," : "") + R"({ "name": "O)" + std::to_string(i) + "\" }";
  loadAs("flat.json", flat + " ] }");
  EXPECT_EQ(engine->root().children().size(), 20000u);
  // A second load adds to the same root, so names are checked against objects from earlier loads
  // too; O19999 is the last one of the flat scene.
  EXPECT_THAT([&] { loadAs("more.json", R"({ "objects": [ { "name": "O19999" } ] })"); },
              testing::ThrowsMessage<qm::SceneError>(testing::HasSubstr("duplicate name")));
}

} // namespace
