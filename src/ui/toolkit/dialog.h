#pragma once
// Dialogs built from templates. A template lists the controls of a dialog in template
// order (field number, kind, text or preset, group mark, position and size in dialog
// units, colours, range); a Dialog is one showing of it and holds the values of its
// fields. Both toolkit back-ends use this one model.
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

enum class ControlKind {
  Radio,
  CheckBox,
  IntField,
  RealField,
  DoubleField,
  TextField,     // an editable text field
  IntSpin,       // an integer field with up and down arrows (counts as two controls)
  Text,          // static label
  CentredText,   // static label, centred
  Paragraph,     // static text of several lines, wrapped within its rectangle
  MessageField,  // a one-line text written by the program
  ExitButton,    // closes a modal dialog
  GroupBox,
  TextBox,       // a read-only block of text in paragraphs, scrolled when it is long
};

struct Rgb {
  int r = -1, g = -1, b = -1;  // r < 0: the ordinary dialog colour
  bool set() const { return r >= 0; }
};

struct ControlTemplate {
  int32_t field = 0;
  ControlKind kind = ControlKind::Text;
  std::string text;          // label, or the preset value of a field
  bool group_start = false;  // a radio group starts here (the first control always does)
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  Rgb fg, bg;
  int32_t lo = 0, hi = 0;    // range of a spin or integer field (hi < lo: none)
};

struct DialogTemplate {
  int32_t number = 0;
  std::string caption;
  int width = 0, height = 0;  // dialog units
  std::vector<ControlTemplate> controls;
  // Every field is written by the program alone (a log): none takes typing or the
  // keyboard's focus, so that a letter typed in the window stays a shortcut.
  bool shows_only = false;
};

// The value read from a blank numeric field.
constexpr int32_t BLANK_FIELD = -999;

// Whether the text of a numeric field is blank or one number (a whole number for an
// integer field), blanks around it allowed: anything else is refused where it is typed.
bool numeric_entry(const std::string& text, bool integer);
// Whether a control kind takes a number.
bool numeric_kind(ControlKind kind);

class Dialog {
 public:
  explicit Dialog(const DialogTemplate& t);

  const DialogTemplate& tmpl() const { return *tmpl_; }
  int32_t number() const { return tmpl_->number; }

  // Radio groups: switch a button on (the others of its group go off); read the group
  // of a button as the position of the selected button in its stretch of controls,
  // every control counting one and a spin two (0 when none is on).
  void set_radio(int32_t field);
  int32_t read_radio(int32_t field) const;

  void set_check(int32_t field, bool on);
  bool read_check(int32_t field) const;

  void set_int(int32_t field, int32_t v);
  void set_real(int32_t field, double v, const std::string& format = "");
  void set_double(int32_t field, double v, const std::string& format = "");
  void set_text(int32_t field, const std::string& text);
  int32_t read_int(int32_t field) const;    // blank reads as BLANK_FIELD
  float read_real(int32_t field) const;     // blank reads as BLANK_FIELD
  double read_double(int32_t field) const;  // blank reads as BLANK_FIELD
  const std::string& read_text(int32_t field) const;

  void enable(int32_t field, bool on);
  bool enabled(int32_t field) const;

  // The first enabled numeric control whose text is not a number (size() when none),
  // and the refusal of its text: the dialog, the field's label, the text and what the
  // field expects.
  size_t refused_field() const;
  std::string entry_refusal(size_t i) const;

  // Index of a field's control in template order; a fatal error when it has none.
  size_t index_of(int32_t field) const;
  // Raw access for the back-ends.
  size_t size() const { return state_.size(); }
  const std::string& text_at(size_t i) const { return state_[i].text; }
  void set_text_at(size_t i, const std::string& t) { state_[i].text = t; }
  bool on_at(size_t i) const { return state_[i].on; }
  bool enabled_at(size_t i) const { return state_[i].enabled; }
  void set_on_at(size_t i, bool on);
  // Incremented on every change made by the program (modeless panels repaint on it).
  uint64_t revision() const { return revision_; }

 private:
  struct ControlState {
    std::string text;
    bool on = false;
    bool enabled = true;
  };
  size_t group_begin(size_t i) const;
  size_t group_end(size_t i) const;  // one past the last control of the stretch

  const DialogTemplate* tmpl_;
  std::vector<ControlState> state_;
  uint64_t revision_ = 0;
};

}  // namespace kolv
