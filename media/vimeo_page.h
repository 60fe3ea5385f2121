// Reading a Vimeo page and its player configuration, both from the network: the page names the
// configuration's address ("GET","https://PLAYER_HOST/video..."), and the configuration holds the
// direct file at request.files.progressive[0].url. Pure functions; any thread.
#pragma once

#include "platform/core/result.h"

#include <nlohmann/json.hpp>

#include <string>

class VimeoPage {
public:
  // The player configuration's address in the page's text, or why there is none. The addresses
  // passed in only name the documents in the error text.
  static qm::Result<std::string> configAddress(const std::string& pageText, const std::string& pageAddress,
                                               const std::string& playerHost);
  // The configuration's text as JSON within the reader's limits, or why not.
  static qm::Result<nlohmann::json> readConfig(const std::string& configText, const std::string& configAddress);
  // The progressive file's address in the configuration, or why there is none.
  static qm::Result<std::string> progressiveUrl(const nlohmann::json& config, const std::string& configAddress);
};
