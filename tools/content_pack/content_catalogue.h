// What a content pack holds: the twelve panorama pictures and four topic videos by the names the
// application asks the server for, with the topic and the scene each one shows. Immutable
// tables; any thread may read them.
#pragma once

#include <string>
#include <vector>

namespace qmtools {

enum class Topic { Earth, Water, Plants, Animals };

struct PackItem {
  std::string name; // file name without extension, as the application fetches it
  Topic topic;
  int number; // the picture's number within its topic; 0 for a video
  bool video;
  std::string scene; // which landscape the painter draws
};

class ContentCatalogue {
public:
  // Bumped whenever a picture or video would come out different.
  static constexpr int kVersion = 2;

  static const std::vector<PackItem>& pictures();
  static const std::vector<PackItem>& videos();
  static const PackItem* find(const std::string& name);

  // The body of test.txt.
  static std::string testText();
};

} // namespace qmtools
