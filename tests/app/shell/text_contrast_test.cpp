// Every text of the default scene against what it is drawn on: the contrast ratio of its colour to
// its backing (its own flat or rounded image, or the nearest such image of a parent, translucent
// ones laid over what lies under them) is at least 4.5:1, or 3:1 for type of 24 px and more. The
// style's palette is checked first as a table of the pairs the templates combine, so a colour that
// drifts fails with its name.
#include "app/shell/manager_test_scene.h"
#include "platform/core/json_reader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

#include <cmath>
#include <sstream>

namespace {

double channel(float c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const qm::Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double ratio(const qm::Color& a, const qm::Color& b) {
  double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
qm::Color over(const qm::Color& top, const qm::Color& under) {
  auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}
// A flat or rounded image a text may lie on (not a picture or an icon).
qm::Image* backing(qm::SceneObject& o) {
  auto* image = o.getComponent<qm::Image>();
  return image && image->enabled() && image->color.a > 0 && (!image->sprite || image->sliced()) ? image : nullptr;
}

// What a text needs against its backing.
double needed(int fontSize) { return fontSize >= 24 ? 3.0 : 4.5; }

class TextContrast : public MainSceneTest {};

TEST_F(TextContrast, ThePalettesPairsReadWell) {
  const nlohmann::json style =
      qm::JsonReader::parse(qmtest::readFile(paths.assetsDir / "templates" / "style.json"), true);
  const nlohmann::json& palette = style.at("params");
  auto colour = [&](const std::string& name) {
    qm::Color c;
    const bool known = palette.contains(name) && qm::Color::parseHex(palette.at(name).get<std::string>(), c);
    EXPECT_TRUE(known) << name;
    return c;
  };
  struct Pair {
    const char* text;
    std::vector<const char*> on;
    double least;
  };
  const std::vector<Pair> pairs = {
      // Body text and headings on the pages and cards.
      {"ink", {"paper", "paperCool", "paperMenu", "paperTopic", "card"}, 4.5},
      {"inkSoft", {"paper", "paperCool", "paperMenu", "paperTopic", "card"}, 4.5},
      // Captions (bold, 28 px and more) on every coloured button and tile.
      {"onColour",
       {"earth",
        "water",
        "plants",
        "animals",
        "planets",
        "body",
        "quiz",
        "settings",
        "contact",
        "back",
        "accept",
        "refuse",
        "danger",
        "touch",
        "headset",
        "start",
        "quizMarkPanel",
        "organLiver",
        "organStomach",
        "organPancreas",
        "organLargeIntestine",
        "organSmallIntestine",
        "organRectum",
        "planetSun",
        "planetMercury",
        "planetVenus",
        "planetEarth",
        "planetMars",
        "planetJupiter",
        "planetSaturn",
        "planetUranus",
        "planetNeptune",
        "planetPluto"},
       4.5},
  };
  for (const Pair& p : pairs)
    for (const char* on : p.on) EXPECT_GE(ratio(colour(p.text), colour(on)), p.least) << p.text << " on " << on;
}

TEST_F(TextContrast, EveryTextOfTheSceneStandsOutFromItsBacking) {
  load();
  std::vector<std::string> faults;
  int checked = 0;
  std::vector<qm::SceneObject*> todo{&engine->root()};
  while (!todo.empty()) {
    qm::SceneObject* o = todo.back();
    todo.pop_back();
    for (auto& c : o->children()) todo.push_back(c.get());
    auto* text = o->getComponent<qm::Text>();
    if (!text || !text->enabled() || text->color.a == 0) continue;
    // The backings from the text outwards, up to its canvas.
    // A pop-up's card ("Panel") is drawn before its texts, beside them rather than above.
    std::vector<qm::Color> layers;
    for (qm::SceneObject* p = o; p && !p->isSceneRoot(); p = p->parent()) {
      if (auto* image = backing(*p)) layers.push_back(image->color);
      if (p->getComponent<qm::Canvas>() || !p->parent()) break;
      const auto& siblings = p->parent()->children();
      for (auto it = siblings.begin(); it != siblings.end() && it->get() != p; ++it)
        if (auto* card = backing(**it); card && (*it)->name() == "Panel" && (*it)->children().empty())
          layers.push_back(card->color);
    }
    if (layers.empty()) continue; // drawn over a 3D view or a picture: not a flat backing
    // Translucent layers over an unknown ground: the worse of black and white under them.
    double worst = 1e9;
    for (const qm::Color& ground : {qm::Color::black(), qm::Color::white()}) {
      qm::Color back = ground;
      for (auto it = layers.rbegin(); it != layers.rend(); ++it) back = over(*it, back);
      worst = std::min(worst, ratio(over(text->color, back), back));
    }
    ++checked;
    if (worst < needed(text->fontSize)) {
      std::ostringstream line;
      line.precision(3);
      line << o->path() << ": " << text->color.hex() << " at " << text->fontSize << " px on " << layers.front().hex()
           << ", " << worst << ":1";
      faults.push_back(line.str());
    }
  }
  EXPECT_GT(checked, 200);
  std::string all;
  for (const auto& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts read badly:" << all;
}

} // namespace
