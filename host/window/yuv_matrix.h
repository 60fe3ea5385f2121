// The affine map from sampled YUV values (each 0-1, as an 8-bit plane reads in a shader) to
// RGB 0-1 for a picture's colour matrix (BT.601 or BT.709) and range (studio: luma 16-235,
// chroma 16-240 around 128; full: 0-255 around 128): rgb = M * vec4(y, u, v, 1). Pure.
#pragma once

#include <glm/glm.hpp>

class YuvMatrix {
public:
  static glm::mat4 toRgb(bool bt709, bool fullRange);
};
