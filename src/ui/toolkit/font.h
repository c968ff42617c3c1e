#pragma once
// The program's one font, DejaVu Sans through FreeType, at any pixel size: the raster
// draws its texts with it, and the dialogs are laid out with its measure, which is the
// measure the window draws their texts with (the same face, hinted the same way).
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace kolv {

// The face at a size of `pixels` to the em (at least 1), loaded once per size.
FT_FaceRec_* font_face(int pixels);

// Code points of a UTF-8 string; a byte that does not start a valid sequence stands
// for itself (Latin-1).
std::vector<uint32_t> code_points(const std::string& s);

// The width of a text in pixels as a dialog draws it at that size, and the height of
// one of its lines (ascent and descent).
int text_advance(const std::string& s, int pixels);
int line_height(int pixels);

}  // namespace kolv
