// How a surface is drawn: a shader name, a colour, a main texture and named float parameters.
// Renderers share a material until one asks for its own instance. Main thread only.
#pragma once

#include "platform/render/color.h"
#include "platform/render/texture.h"

#include <map>
#include <memory>
#include <string>

namespace qm {

class Material {
public:
  std::string name;
  std::string shader = "unlit";
  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;
  std::map<std::string, float> floats;

  float getFloat(const std::string& key, float fallback = 0) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
  }
  void setFloat(const std::string& key, float value) { floats[key] = value; }
};

} // namespace qm
