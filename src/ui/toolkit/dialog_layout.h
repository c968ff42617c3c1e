#pragma once
// Where the controls of a dialog go, in pixels, and the font size of each, so that
// every text is whole at any scale. A template gives places in dialog units; a scale
// turns them into pixels. A text that does not fit its control at the dialog's font
// first widens the control into the free room to its right (or, centred, on both
// sides) within the dialog, then takes a smaller font; a text of two lines' height or
// more is broken into lines at blanks. Both back-ends and the tests use this one rule.
#include <string>

#include "ui/toolkit/dialog.h"

namespace kolv {

struct DialogScale {
  double x = 1.5, y = 1.625;  // pixels per dialog unit across and down
  int font = 10;              // the dialog's font size, pixels to the em
  int px(int u) const;
  int py(int u) const;
};

// A modal dialog: units of an 8-point font (11 pixels at 96 dots per inch) times the
// window's scale, a quarter of its average character width across and an eighth of its
// line height down.
DialogScale modal_scale(double scale);
// The in-run panels, which share the main window with the displays at fixed places:
// 1.5 x 1.625 pixels per unit and a 10-pixel font in the window of the screen class's
// size, times the window's scale across and down (the font by the smaller of the two).
DialogScale panel_scale(double scale_x, double scale_y);

// The scale of the main window on a screen of screen_w x screen_h pixels, for a window
// of base_w x base_h pixels at scale 1: a factor that fills most of the screen (nine
// tenths of it across or down, whichever is reached first), at least the screen's
// density (Xft.dpi / 96; dpi 0 when unknown), and never more than the screen holds nor
// less than 1. `wanted` (the KOLV_SCALE setting: a number, or "auto" or null for the
// screen's own scale) takes the place of the first two; a text that is neither is
// said in `warning` and the screen's own scale is used.
double window_scale(int base_w, int base_h, int screen_w, int screen_h, double dpi, const char* wanted,
                    std::string& warning);

// The smallest font a text may be given, pixels.
constexpr int SMALLEST_FONT = 6;

struct PlacedControl {
  int x = 0, y = 0, w = 0, h = 0;  // pixels from the dialog's top-left corner
  int font = 10;                   // pixels to the em
  std::string label;               // the text as drawn; lines are separated by '\n'
};

// Whether a control shows its text as a label (static texts, buttons, group-box titles)
// rather than as an edited value.
bool has_label(const ControlTemplate& c);
// Whether a control's label is broken into lines.
bool wraps(const ControlTemplate& c);
// Pixels beside the text that the control's own drawing takes (a button's mark, the
// margins of a label), at a font size.
int label_margin(ControlKind kind, int font);

// The place, font and label of control i of a template showing `text`.
PlacedControl place_control(const DialogTemplate& t, size_t i, const std::string& text, const DialogScale& s);

}  // namespace kolv
