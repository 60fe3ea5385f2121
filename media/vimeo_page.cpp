/*
 * Finds a video's direct file address in three steps that the caller chains: locate the
 * configuration's address in the page text, parse the fetched configuration, then pick the file's
 * address out of it. Fetching happens elsewhere, and each step reports failure as a result instead
 * of throwing.
 */
#include "media/vimeo_page.h"

#include "platform/core/json_reader.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

qm::Result<std::string> VimeoPage::configAddress(const std::string& pageText, const std::string& pageAddress,
                                                 const std::string& playerHost) {
  const size_t marker = pageText.find("\"GET\",\"https://" + playerHost + "/video");
  // The 7 skips "GET"," with its quotes and comma. A marker that was not found is passed on as
  // npos, so one test below covers both a missing start and a missing closing quote.
  const size_t start = marker == std::string::npos ? marker : marker + 7; // at "https://"
  const size_t end = start == std::string::npos ? start : pageText.find('"', start);
  if (end == std::string::npos) return qm::fail("no player configuration address in " + pageAddress);
  return pageText.substr(start, end - start);
}

qm::Result<json> VimeoPage::readConfig(const std::string& configText, const std::string& configAddress) {
  // Bounded: the configuration is logged, and dumping walks it recursively.
  try {
    return qm::JsonReader::parse(configText);
  } catch (const qm::JsonReadError& e) {
    return qm::fail("the player configuration " + configAddress + " is not JSON: " + e.what());
  }
}

qm::Result<std::string> VimeoPage::progressiveUrl(const json& config, const std::string& configAddress) {
  auto none = [&] { return qm::fail("no progressive video file in " + configAddress); };
  // Every level is checked before it is entered, since the document comes from the network and any
  // part may be absent or of another type.
  if (!config.is_object()) return none();
  auto request = config.find("request");
  if (request == config.end() || !request->is_object()) return none();
  auto files = request->find("files");
  if (files == request->end() || !files->is_object()) return none();
  auto progressive = files->find("progressive");
  if (progressive == files->end() || !progressive->is_array() || progressive->empty()) return none();
  const json& first = progressive->front();
  if (!first.is_object()) return none();
  auto url = first.find("url");
  if (url == first.end() || !url->is_string()) return none();
  return url->get<std::string>();
}
