#include "content_catalogue.h"

namespace qmtools {

const std::vector<PackItem>& ContentCatalogue::pictures() {
  static const std::vector<PackItem> items = {
      {"Animals1", Topic::Animals, 1, false, "savanna"}, {"Animals2", Topic::Animals, 2, false, "farm"},
      {"Animals3", Topic::Animals, 3, false, "pond"},    {"Earth2", Topic::Earth, 2, false, "mountains"},
      {"Earth3", Topic::Earth, 3, false, "volcano"},     {"Plants1", Topic::Plants, 1, false, "meadow"},
      {"Plants2", Topic::Plants, 2, false, "forest"},    {"Plants3", Topic::Plants, 3, false, "garden"},
      {"Water1", Topic::Water, 1, false, "beach"},       {"Water2", Topic::Water, 2, false, "waterfall"},
      {"Water3", Topic::Water, 3, false, "rain"},        {"Water4", Topic::Water, 4, false, "ice"},
  };
  return items;
}

const std::vector<PackItem>& ContentCatalogue::videos() {
  static const std::vector<PackItem> items = {
      {"VideoEarth", Topic::Earth, 0, true, "mountains"},
      {"VideoWater", Topic::Water, 0, true, "beach"},
      {"VideoFlower", Topic::Plants, 0, true, "meadow"},
      {"VideoAnimals", Topic::Animals, 0, true, "savanna"},
  };
  return items;
}

const PackItem* ContentCatalogue::find(const std::string& name) {
  for (const auto* list : {&pictures(), &videos()}) {
    for (const auto& item : *list) {
      if (item.name == name) return &item;
    }
  }
  return nullptr;
}

std::vector<std::string> ContentCatalogue::labels(const PackItem& item) {
  struct Words {
    const char* es;
    const char* en;
    const char* videoEs;
    const char* videoEn;
  };
  static const Words words[] = {
      {"TIERRA", "EARTH", "VIDEO TIERRA", "EARTH VIDEO"},
      {"AGUA", "WATER", "VIDEO AGUA", "WATER VIDEO"},
      {"PLANTAS", "PLANTS", "VIDEO FLORES", "FLOWER VIDEO"},
      {"ANIMALES", "ANIMALS", "VIDEO ANIMALES", "ANIMAL VIDEO"},
  };
  const Words& w = words[static_cast<int>(item.topic)];
  if (item.video) return {w.videoEs, w.videoEn};
  const std::string n = " " + std::to_string(item.number);
  return {w.es + n, w.en + n};
}

std::string ContentCatalogue::testText() {
  return "Quillmere 360 content pack " + std::to_string(kVersion) + "\n";
}

} // namespace qmtools
