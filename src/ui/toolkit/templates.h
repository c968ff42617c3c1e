#pragma once
// The dialog templates as data: the pieces every family of dialogs builds its templates
// from, and the registry the toolkit loads dialogs from. A family is one function that
// adds its templates to a table; the toolkit knows none of them, the layer that knows
// them all registers each once, before the first dialog is loaded.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "ui/toolkit/dialog.h"

namespace kolv {

using TemplateTable = std::map<int32_t, DialogTemplate>;

// The field of a dialog's exit button ("OK").
constexpr int32_t OK_BUTTON = 1;

// Adds a template; a fatal error when its number is already taken.
void add_template(TemplateTable& table, DialogTemplate t);

// One control: field, kind, text or preset, group start, position and size in dialog
// units; no colours and no range.
ControlTemplate ctl(int32_t field, ControlKind kind, const char* text, bool group, int x, int y, int w, int h);
// A template of the controls in template order; the first control starts a group.
DialogTemplate dialog(int32_t number, const char* caption, int w, int h, std::vector<ControlTemplate> controls);

// A control of a family of templates (the SI, US and non-dimensional members of a panel)
// that share its position: its text or preset in each member, nullptr where a member
// lacks the control.
struct FamilyRow {
  int32_t field;
  ControlKind kind;
  bool group;
  const char* text[3];
  int x, y, w, h;
};
// Member 0, 1 or 2 of a family: the rows whose text in that member is not nullptr.
DialogTemplate family_member(int32_t number, int w, int h, int member, const std::vector<FamilyRow>& rows);

// A control of a pair of templates (the small layout's member of a panel and the large
// layouts'): its text in each member (nullptr where a member lacks it; "" for a field
// without a preset) and its place in each.
struct PairRow {
  int32_t field;
  ControlKind kind;
  bool group;
  const char* text[2];
  int at[2][4];
};
// Member 0 (small) or 1 (large) of a pair: the rows whose text in that member is not nullptr.
DialogTemplate pair_member(int32_t number, int w, int h, int member, const std::vector<PairRow>& rows);

// Field colours of the in-run panels.
namespace colour {
constexpr Rgb BLACK{0, 0, 0}, WHITE{255, 255, 255}, RED{255, 0, 0}, YELLOW{255, 255, 0}, CYAN{0, 255, 255},
    GREEN{0, 255, 0}, ORANGE{255, 128, 0}, MAGENTA{255, 0, 255};
}
// Gives the named fields of t the colours fg on bg (the fields t has; others are skipped,
// so one call can serve every member of a family).
void paint(DialogTemplate& t, std::initializer_list<int32_t> fields, Rgb fg, Rgb bg = colour::BLACK);
// Sets the range of a spin or integer field.
void set_range(DialogTemplate& t, int32_t field, int32_t lo, int32_t hi);

// A family of dialog templates: adds its templates to the table.
using TemplateFamily = void (*)(TemplateTable&);
// Adds the templates of a family to the registry; a fatal error when one of their
// numbers is already taken.
void register_template_family(TemplateFamily family);
// The numbers of the registered templates, in increasing order.
std::vector<int32_t> template_numbers();

}  // namespace kolv
