/*
 * Holds the fixed tables of pictures and videos and finds an item by name. Each table is a
 * function-local static, built on first use, so the pointers find() returns stay valid until the
 * program ends.
 */
#include "content_catalogue.h"

namespace qmtools {

const std::vector<PackItem>& ContentCatalogue::pictures() {
  // Numbers need not start at 1: Earth has only 2 and 3.
  static const std::vector<PackItem> items = {
      {"Animals1", Topic::Animals, 1, false, "vertebrates"},
      {"Animals2", Topic::Animals, 2, false, "minibeasts"},
      {"Animals3", Topic::Animals, 3, false, "feeding"},
      {"Earth2", Topic::Earth, 2, false, "mountains"},
      {"Earth3", Topic::Earth, 3, false, "rocks"},
      {"Plants1", Topic::Plants, 1, false, "plant-parts"},
      {"Plants2", Topic::Plants, 2, false, "sunlit-forest"},
      {"Plants3", Topic::Plants, 3, false, "garden"},
      {"Water1", Topic::Water, 1, false, "water-cycle"},
      {"Water2", Topic::Water, 2, false, "river"},
      {"Water3", Topic::Water, 3, false, "sea"},
      {"Water4", Topic::Water, 4, false, "water-states"},
  };
  return items;
}

const std::vector<PackItem>& ContentCatalogue::videos() {
  // VideoWater uses the same scene name as the picture Water1.
  static const std::vector<PackItem> items = {
      {"VideoEarth", Topic::Earth, 0, true, "earth"},
      {"VideoWater", Topic::Water, 0, true, "water-cycle"},
      {"VideoFlower", Topic::Plants, 0, true, "meadow"},
      {"VideoAnimals", Topic::Animals, 0, true, "savanna"},
  };
  return items;
}

// The match is exact, including case, and an unknown name gives nullptr.
const PackItem* ContentCatalogue::find(const std::string& name) {
  for (const auto* list : {&pictures(), &videos()}) {
    for (const auto& item : *list) {
      if (item.name == name) return &item;
    }
  }
  return nullptr;
}

// Contains kVersion, so raising that changes this text too.
std::string ContentCatalogue::testText() { return "Quillmere 360 content pack " + std::to_string(kVersion) + "\n"; }

} // namespace qmtools
