#include "host/host_options.h"

#include <cmath>
#include <cstdlib>

const char* HostOptions::usage() {
  return "usage: quillmere [--headless] [--scene FILE] [--script FILE|-] [--frames N] [--frame-time S]\n"
         "                 [--data-dir DIR] [--config-dir DIR] [--cache-dir DIR] [--package-dir DIR] [--assets-dir DIR]\n"
         "                 [--content-url URL] [--ca-file FILE] [--language CODE] [--offline] [--seed N]\n"
         "                 [--set KEY=VALUE]... [-v]\n"
         "       quillmere fetch [--ca-file FILE] [-v] URL [OUT]\n";
}

HostOptions HostOptions::parse(const std::vector<std::string>& args) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    auto number = [&](const std::string& text) {
      char* end = nullptr;
      double d = std::strtod(text.c_str(), &end);
      if (text.empty() || *end || !std::isfinite(d)) throw UsageError(a + " needs a number, got " + text);
      return d;
    };
    if (a == "--headless") o.headless = true;
    else if (a == "-v" || a == "--verbose") o.verbose = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--scene") o.scene = value();
    else if (a == "--script") o.script = value();
    else if (a == "--data-dir") o.dataDir = value();
    else if (a == "--config-dir") o.configDir = value();
    else if (a == "--cache-dir") o.cacheDir = value();
    else if (a == "--package-dir") o.packageDir = value();
    else if (a == "--assets-dir") o.assetsDir = value();
    else if (a == "--content-url") o.contentUrl = value();
    else if (a == "--ca-file") o.caFile = value();
    else if (a == "--language") o.language = value();
    else if (a == "--frame-time") {
      double t = number(value());
      if (t <= 0 || t > 1) throw UsageError("--frame-time must be in (0, 1] seconds");
      o.frameTime = static_cast<float>(t);
    } else if (a == "--frames") {
      double n = number(value());
      if (n < 0 || n != std::floor(n)) throw UsageError("--frames needs a whole number");
      o.maxFrames = static_cast<int>(n);
    } else if (a == "--seed") {
      double n = number(value());
      if (n < 0 || n != std::floor(n)) throw UsageError("--seed needs a whole number");
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--set") {
      const std::string& kv = value();
      auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError("--set needs KEY=VALUE, got " + kv);
      o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (a == "-h" || a == "--help") {
      throw UsageError("");
    } else {
      throw UsageError("unknown option " + a);
    }
  }
  return o;
}
