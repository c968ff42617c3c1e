// Every text of every dialog template is whole where the layout places it: at the units
// of the in-run panels and of the modal dialogs, at scales 1, 1.5 and 2, as the font's
// own measure gives it. The panels' units are the same in every screen class (each
// class's window scales alike), so these cover every class.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/toolkit/dialog_layout.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/templates.h"
#include "ui/toolkit/toolkit.h"
#include "ui/wizard/wizard_templates.h"

namespace kolv {
namespace {

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct Box {
  int x0, y0, x1, y1;
  bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The texts the wizard puts into its titles as it goes, at their longest (five-digit
// numbers).
struct Retitle {
  int32_t dialog, field;
  const char* text;
};
const Retitle WIZARD_TITLES[] = {
    {DLG_SURFACE_DEFINITION, DEFINITION_TITLE, "  Definition of Surface99999"},
    {DLG_INITIAL_POINT_SI, INITIAL_POINT_TITLE, " Initial Point of Surface99999"},
    {DLG_INITIAL_POINT_US, INITIAL_POINT_TITLE, " Initial Point of Surface99999"},
    {DLG_SEGMENT_TYPE, SEGMENT_TYPE_TITLE, " Segment Number99999"},
    {DLG_FINAL_POINT_SI, FINAL_POINT_TITLE, "of Segment99999 Surface99999"},
    {DLG_FINAL_POINT_US, FINAL_POINT_TITLE, "of Segment99999 Surface99999"},
    {DLG_ARC_SI, ARC_TITLE, "  for Segment99999 of Surface99999"},
    {DLG_ARC_SI, ARC_SENSE, "Anti-clockwise"},
    {DLG_ARC_SI, ARC_START, "x= -0.123456E-02,y= -0.123456E-02 metres"},
    {DLG_ARC_US, ARC_START, "x= -0.123456E-02,y= -0.123456E-02 feet"},
    {DLG_SURFACE_PROPERTIES_SI, PROPERTIES_TITLE, " Surface Number99999"},
};

// The text control i shows: its preset, or what the wizard writes into it.
std::string text_of(const DialogTemplate& t, size_t i) {
  for (const Retitle& r : WIZARD_TITLES)
    if (r.dialog == t.number && r.field == t.controls[i].field) return r.text;
  return t.controls[i].text;
}

// The faults of one template at one scale, one line each.
std::string faults(const DialogTemplate& t, const DialogScale& s) {
  std::ostringstream out;
  const auto& c = t.controls;
  std::vector<PlacedControl> placed;
  for (size_t i = 0; i < c.size(); ++i) placed.push_back(place_control(t, i, text_of(t, i), s));
  for (size_t i = 0; i < c.size(); ++i) {
    const std::string text = text_of(t, i);
    if (!has_label(c[i]) || text.empty()) continue;
    const PlacedControl& p = placed[i];
    const std::string where = "dialog " + std::to_string(t.number) + " field " + std::to_string(c[i].field) + " \"" +
                              text + "\" at font " + std::to_string(p.font) + ": ";
    const std::vector<std::string> lines = split(p.label, '\n');
    if (words(p.label) != words(text)) out << where << "the label lost words\n";
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, text_advance(l, p.font));
    const int need = widest + label_margin(c[i].kind, p.font);
    if (need > p.w) out << where << "needs " << need << " pixels, has " << p.w << "\n";
    const int height = static_cast<int>(lines.size()) * line_height(p.font);
    if (height > p.h + (lines.size() == 1 ? 1 : 0)) out << where << "needs " << height << " pixels down, has " << p.h << "\n";
    if (p.font < s.font * 6 / 10) out << where << "the font is smaller than 60 % of the dialog's " << s.font << "\n";
    if (p.x < 0 || p.x + p.w > s.px(t.width)) out << where << "leaves the dialog\n";
    // The text itself, where it is drawn, lies on no other control.
    const int left = c[i].kind == ControlKind::CentredText || c[i].kind == ControlKind::ExitButton
                         ? p.x + (p.w - need) / 2
                         : p.x;
    const int top = c[i].kind == ControlKind::Paragraph ? p.y : p.y + std::max(0, (p.h - height) / 2);
    const Box drawn{left, top, left + need, top + std::min(p.h, height)};
    for (size_t j = 0; j < c.size(); ++j) {
      const bool hidden = c[j].kind == ControlKind::Radio && c[j].w <= 1;
      if (j == i || hidden || c[j].kind == ControlKind::GroupBox || c[i].kind == ControlKind::GroupBox) continue;
      const PlacedControl& q = placed[j];
      if (drawn.meets({q.x, q.y, q.x + q.w, q.y + q.h}))
        out << where << "its text runs over field " << c[j].field << "\n";
    }
  }
  return out.str();
}

TEST(TextFit, EveryTextOfEveryTemplateFitsItsControl) {
  for (double scale : {1.0, 1.5, 2.0})
    for (const DialogScale& s : {panel_scale(scale, scale), modal_scale(scale)})
      for (int32_t n : template_numbers()) {
        SCOPED_TRACE("scale " + std::to_string(scale) + ", font " + std::to_string(s.font));
        EXPECT_EQ(faults(dialog_template(n), s), "");
      }
}

}  // namespace
}  // namespace kolv
