#include "host/window/yuv_matrix.h"

glm::mat4 YuvMatrix::toRgb(bool bt709, bool fullRange) {
  // Luma weights of red and blue; green takes the rest.
  const float kr = bt709 ? 0.2126f : 0.299f, kb = bt709 ? 0.0722f : 0.114f, kg = 1.0f - kr - kb;
  // Normalised luma and colour differences: y' = ys * y + yo, u' = cs * u + co (likewise v).
  const float ys = fullRange ? 1.0f : 255.0f / 219.0f, yo = fullRange ? 0.0f : -16.0f / 219.0f;
  const float cs = fullRange ? 1.0f : 255.0f / 224.0f, co = -128.0f / 255.0f * cs;
  // r = y' + rv v', g = y' + gu u' + gv v', b = y' + bu u'.
  const float rv = 2.0f * (1.0f - kr), bu = 2.0f * (1.0f - kb);
  const float gu = -bu * kb / kg, gv = -rv * kr / kg;
  glm::mat4 m(0.0f); // m[column][row]
  m[0] = {ys, ys, ys, 0};
  m[1] = {0, gu * cs, bu * cs, 0};
  m[2] = {rv * cs, gv * cs, 0, 0};
  m[3] = {yo + rv * co, yo + (gu + gv) * co, yo + bu * co, 1};
  return m;
}
