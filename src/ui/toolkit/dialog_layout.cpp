#include "ui/toolkit/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ui/toolkit/font.h"

namespace kolv {

namespace {

using K = ControlKind;

bool left_aligned(K k) { return k == K::Text || k == K::MessageField || k == K::Radio || k == K::CheckBox; }

bool hidden(const ControlTemplate& c) { return c.kind == K::Radio && c.w <= 1; }

// A control's rectangle in pixels: edges are rounded, not sizes, so that controls that
// meet in units meet in pixels.
struct Rect {
  int x, y, w, h;
};
Rect pixels(const ControlTemplate& c, const DialogScale& s) {
  return {s.px(c.x), s.py(c.y), s.px(c.x + c.w) - s.px(c.x), s.py(c.y + c.h) - s.py(c.y)};
}

// The pixels down that a control's text takes: the whole control for a text of several
// lines, else one line of the dialog's font centred in it.
std::pair<int, int> text_band(const ControlTemplate& c, const Rect& p, int font) {
  if (wraps(c)) return {p.y, p.y + p.h};
  const int lh = std::min(line_height(font), p.h);
  const int top = p.y + (p.h - lh) / 2;
  return {top, top + lh};
}

// The pixels across that control i may take: up to the nearest control beside its
// text on either side, within the group box that frames it and within the dialog.
struct Room {
  int left, right;
};

Room room(const DialogTemplate& t, size_t i, const DialogScale& s) {
  const ControlTemplate& c = t.controls[i];
  Room r{0, s.px(t.width)};
  if (c.kind == K::GroupBox) return r;  // its title lies on its own frame
  const auto [top, bottom] = text_band(c, pixels(c, s), s.font);
  for (size_t j = 0; j < t.controls.size(); ++j) {
    const ControlTemplate& o = t.controls[j];
    const Rect q = pixels(o, s);
    if (j == i || hidden(o) || q.y >= bottom || top >= q.y + q.h) continue;
    if (o.kind == K::GroupBox) {
      const bool framed = o.x <= c.x && c.x < o.x + o.w && o.y <= c.y;
      if (framed) r = {std::max(r.left, q.x + 2), std::min(r.right, q.x + q.w - 2)};
    } else if (o.x > c.x) {
      r.right = std::min(r.right, q.x);
    } else if (o.x < c.x) {
      r.left = std::max(r.left, q.x + q.w);
    }
  }
  return r;
}

// The text broken at blanks into lines no wider than `width` pixels where the words
// allow it ('\n' always breaks).
std::vector<std::string> wrap_lines(const std::string& text, int font, int width) {
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  for (std::string paragraph; std::getline(paragraphs, paragraph, '\n');) {
    std::istringstream words(paragraph);
    std::string line;
    for (std::string w; words >> w;) {
      const std::string longer = line.empty() ? w : line + " " + w;
      if (!line.empty() && text_advance(longer, font) > width) {
        lines.push_back(line);
        line = w;
      } else {
        line = longer;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

// A text of several lines: the largest font at which its lines fit the control.
void place_wrapped(PlacedControl& p, const ControlTemplate& c, const std::string& text, int font) {
  const int f_lo = SMALLEST_FONT;
  for (int f = font; f >= f_lo; --f) {
    const int width = p.w - label_margin(c.kind, f);
    const std::vector<std::string> lines = wrap_lines(text, f, width);
    bool fits = static_cast<int>(lines.size()) * line_height(f) <= p.h;
    for (const std::string& l : lines) fits = fits && text_advance(l, f) <= width;
    if (fits || f == f_lo) {
      p.font = f;
      p.label = joined(lines);
      return;
    }
  }
}

// A one-line text: the largest font at which it fits the control widened as far as its
// room allows; the control is then widened only as far as its text needs.
void place_line(PlacedControl& p, const ControlTemplate& c, const std::string& text, const Room& r, int font) {
  const bool centred = c.kind == K::CentredText;
  const int side_room = std::max(0, std::min(p.x - r.left, r.right - (p.x + p.w)));
  const int widest = left_aligned(c.kind) ? r.right - p.x
                     : centred            ? std::min(p.w + 2 * side_room, r.right - r.left)
                                          : p.w;
  auto need = [&](int f) { return text_advance(text, f) + label_margin(c.kind, f); };
  int f = font;
  while (f > SMALLEST_FONT && (need(f) > widest || line_height(f) > p.h + 1)) --f;
  p.font = f;
  if (left_aligned(c.kind)) {
    p.w = std::min(std::max(p.w, need(f)), widest);
  } else if (centred && need(f) > p.w) {
    const int grow = std::min((need(f) - p.w + 1) / 2, side_room);
    p.x -= grow;
    p.w += 2 * grow;
  }
}

}  // namespace

int DialogScale::px(int u) const { return static_cast<int>(std::lround(u * x)); }
int DialogScale::py(int u) const { return static_cast<int>(std::lround(u * y)); }

DialogScale modal_scale(double scale) {
  DialogScale s;
  s.font = std::max(SMALLEST_FONT, static_cast<int>(std::lround(11 * scale)));
  s.x = text_advance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", s.font) / 52.0 / 4.0;
  s.y = line_height(s.font) / 8.0;
  return s;
}

DialogScale panel_scale(double scale_x, double scale_y) {
  DialogScale s;
  s.x = 1.5 * scale_x;
  s.y = 1.625 * scale_y;
  s.font = std::max(SMALLEST_FONT, static_cast<int>(std::lround(10 * std::min(scale_x, scale_y))));
  return s;
}

double window_scale(int base_w, int base_h, int screen_w, int screen_h, double dpi, const char* wanted,
                    std::string& warning) {
  // A title bar and a desktop's panel take some of the screen's height.
  const double fits = std::min(static_cast<double>(screen_w) / std::max(base_w, 1),
                               static_cast<double>(screen_h - 40) / std::max(base_h, 1));
  double scale = std::max(0.9 * fits, dpi / 96.0);
  if (wanted && *wanted && std::string(wanted) != "auto") {
    char* end = nullptr;
    const double v = std::strtod(wanted, &end);
    if (*end == '\0' && v > 0 && v <= 100) scale = v;
    else warning = std::string("KOLV_SCALE=") + wanted + ": expected a scale such as 1.5 or 2 (or auto); the window is scaled to the screen";
  }
  return std::max(1.0, std::min(scale, fits));
}

bool has_label(const ControlTemplate& c) {
  switch (c.kind) {
    case K::Radio: return !hidden(c);
    case K::CheckBox:
    case K::Text:
    case K::CentredText:
    case K::Paragraph:
    case K::MessageField:
    case K::ExitButton:
    case K::GroupBox: return true;
    default: return false;
  }
}

bool wraps(const ControlTemplate& c) {
  return c.kind == K::Paragraph ||
         ((c.kind == K::Text || c.kind == K::CentredText || c.kind == K::MessageField) && c.h >= 16);
}

// One pixel more than the drawing takes, for a display whose hinting rounds a little
// differently.
int label_margin(ControlKind kind, int font) {
  switch (kind) {
    case K::Radio:
    case K::CheckBox: return font + 6;  // the round or square mark and its gaps
    case K::ExitButton: return 11;      // the button's frame
    case K::GroupBox: return 17;        // the title's place on the frame
    default: return 7;                  // a label's margins of 3 pixels
  }
}

PlacedControl place_control(const DialogTemplate& t, size_t i, const std::string& text, const DialogScale& s) {
  const ControlTemplate& c = t.controls[i];
  const Rect q = pixels(c, s);
  PlacedControl p{q.x, q.y, q.w, q.h, s.font, text};
  if (!has_label(c)) return p;
  const Room r = room(t, i, s);
  // A label keeps within its room: a template control that reaches into a neighbour or
  // past the dialog's edge is cut back.
  const int right = std::min(p.x + p.w, r.right);
  p.x = std::max(p.x, r.left);
  p.w = std::max(right - p.x, 0);
  if (wraps(c)) place_wrapped(p, c, text, s.font);
  else place_line(p, c, text, r, s.font);
  return p;
}

}  // namespace kolv
