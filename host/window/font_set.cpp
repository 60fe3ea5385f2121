/*
 * Finds a regular and a bold font file, opens them at the sizes asked for and measures wrapped
 * text with them. font() keeps each opened size until the destructor closes it, so callers must
 * not close what they get. measure() goes through font() and align() and renders the text to learn
 * both its full size and the box its strokes fill.
 */
#include "host/window/font_set.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>

namespace {
std::string firstExisting(std::initializer_list<std::filesystem::path> candidates) {
  std::error_code ec;
  for (auto& p : candidates)
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  return {};
}
} // namespace

FontSet::FontSet(const std::filesystem::path& assetsDir) {
  const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
  regular_ = firstExisting({assetsDir / "fonts/DejaVuSans.ttf", system / "DejaVuSans.ttf"});
  bold_ = firstExisting({assetsDir / "fonts/DejaVuSans-Bold.ttf", system / "DejaVuSans-Bold.ttf"});
  // Without a bold file, bold text is drawn in the regular face.
  if (bold_.empty()) bold_ = regular_;
  if (regular_.empty()) qm::Log::warning("No DejaVu Sans font found (package fonts-dejavu-core); texts are not drawn");
  // Counted: the window's own initialisation and this one each end with their own TTF_Quit.
  ready_ = TTF_Init() == 0;
  if (!ready_) qm::Log::warning(std::string("No text: ") + TTF_GetError());
}

FontSet::~FontSet() {
  // Fonts must be closed before TTF_Quit; sizes that failed to open are stored as null and
  // skipped.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

TTF_Font* FontSet::font(int pixelSize, bool bold) {
  if (!hasFont()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
  if (!f) qm::Log::warning(std::string("Cannot open the font: ") + TTF_GetError());
  // A failed open is stored too, so it is neither retried nor logged again for that size and
  // weight.
  fonts_[key] = f;
  return f;
}

// The alignment is a setting of the shared font object, so it has to be set again before each
// rendering.
void FontSet::align(TTF_Font* f, Align align) {
  TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
}

FontSet::Extent FontSet::measure(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align alignment) {
  TTF_Font* f = text.empty() ? nullptr : font(pixelSize, bold);
  if (!f) return {};
  align(f, alignment);
  // The same line breaking as the drawn raster; one bit a pixel (palette index 0 is background)
  // is the cheapest to lay out and to scan for strokes.
  SDL_Surface* s = TTF_RenderUTF8_Solid_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!s) return {};
  Extent e;
  e.size = {s->w, s->h};
  // Starts inverted, so the first stroke pixel sets both corners and hi.x stays -1 when there is
  // none.
  glm::ivec2 lo{s->w, s->h}, hi{-1, -1};
  if (s->format->BytesPerPixel == 1 && SDL_LockSurface(s) == 0) {
    for (int y = 0; y < s->h; ++y) {
      // Rows are pitch bytes apart, which can be more than the width.
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x)
        if (row[x] != 0) {
          lo = glm::min(lo, glm::ivec2(x, y));
          hi = glm::max(hi, glm::ivec2(x, y));
        }
    }
    SDL_UnlockSurface(s);
  }
  // The upper corner is exclusive: strokes from column 2 to 9 give 2 and 10. Text of blanks alone
  // keeps its size but leaves the ink box at its defaults.
  if (hi.x >= 0) {
    e.inkMin = lo;
    e.inkMax = hi + 1;
  }
  SDL_FreeSurface(s);
  return e;
}
