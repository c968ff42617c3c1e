/*
 * Measures text with one FreeType library handle and a cache of faces keyed by pixel size.
 * text_advance decodes its string through code_points and sums the glyph advances of the face from
 * font_face; line_height reads the same cached face. The cache keeps ownership of the faces, so
 * callers must not free them.
 */
#include "ui/toolkit/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>

#include "core/errors.h"

namespace kolv {

namespace {

struct FaceDeleter {
  void operator()(FT_FaceRec_* f) const { FT_Done_Face(f); }
};

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw FatalError("CANNOT START THE FONT RENDERER (FreeType)");
    return l;
  }();
  return lib;
}

}  // namespace

FT_FaceRec_* font_face(int pixels) {
  static std::map<int, std::unique_ptr<FT_FaceRec_, FaceDeleter>> faces;
  pixels = std::max(pixels, 1);
  auto& slot = faces[pixels];
  // The slot is filled only once the face has loaded, so a throw leaves it empty and the next call
  // tries again.
  if (!slot) {
    const std::string path = std::string(KOLV_FONT_DIR) + "/DejaVuSans.ttf";
    FT_Face face = nullptr;
    if (FT_New_Face(library(), path.c_str(), 0, &face) != 0) throw FatalError("CANNOT LOAD THE FONT " + path);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    slot.reset(face);
  }
  return slot.get();
}

std::vector<uint32_t> code_points(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0 && i + extra < s.size()) {
      // Drops the length bits of the lead byte: C3 A9 starts with 3, then 3 * 64 + 0x29 gives
      // 0xE9.
      uint32_t cp = c & (0x3F >> extra);
      bool ok = true;
      for (int k = 1; k <= extra && ok; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        ok = (d & 0xC0) == 0x80;
        cp = (cp << 6) | (d & 0x3F);
      }
      if (ok) {
        out.push_back(cp);
        i += extra + 1;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// The window draws with the font's own hinting (Xft's default), whose advances are
// whole pixels: the sum of those advances is the width it draws.
int text_advance(const std::string& s, int pixels) {
  FT_Face f = font_face(pixels);
  int pen = 0;
  for (uint32_t cp : code_points(s)) {
    if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT) != 0) continue;
    // Advances count 64ths of a pixel: 448 gives 7.
    pen += static_cast<int>(f->glyph->advance.x >> 6);
  }
  return pen;
}

int line_height(int pixels) {
  const FT_Face f = font_face(pixels);
  // FreeType's descender is negative below the baseline, so subtracting it adds the descent: 640 -
  // (-192) = 832, which is 13 pixels.
  return static_cast<int>((f->size->metrics.ascender - f->size->metrics.descender) >> 6);
}

}  // namespace kolv
