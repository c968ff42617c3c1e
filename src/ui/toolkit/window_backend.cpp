// The window back-end: the main window showing the raster canvas, dialogs built from
// the templates as FLTK widgets (modal windows, or panels inside the main window),
// message boxes and the file chooser. This is the only file that sees FLTK and X11.
#include "ui/toolkit/window_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include "core/errors.h"
#include "ui/toolkit/dialog_layout.h"

// The display's request buffer (see on_io_error_exit); after the standard headers, as it
// defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace kolv {

namespace {

// ---- the X connection. Xlib's default reaction to a lost server is to end the
// process; these handlers only note the loss, and the toolkit stops using the display.

bool display_gone = false;

int on_io_error(Display*) {
  display_gone = true;
  return 0;
}

// Once the connection has failed, Xlib goes on queueing the requests of a redraw in
// progress but no longer empties its buffer, and a full buffer makes it write through a
// null request. The display's buffer is therefore replaced by a sink that no redraw fills
// (the whole window's image is a few megabytes); nothing in it is ever sent. Its pages
// cost memory only where they are written.
void on_io_error_exit(Display* display, void*) {
  display_gone = true;
  constexpr size_t SINK_BYTES = size_t{64} << 20;
  static const std::unique_ptr<char[]> sink(new char[SINK_BYTES]);
  display->buffer = display->bufptr = sink.get();
  display->bufmax = sink.get() + SINK_BYTES;
}

// ---- dialog geometry: the dialogs draw their texts in the raster's font (DejaVu Sans),
// so that the layout's measure of a text is the width the window draws it at.

constexpr Fl_Font DIALOG_FONT = FL_HELVETICA;

// A label as FLTK draws it literally: '@' starts a symbol and, on buttons, '&' marks a
// shortcut, so both are doubled.
std::string literal_label(const std::string& s, bool button) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '@' || (button && c == '&')) out += c;
  }
  return out;
}


// A numeric edit field (the spin takes its own input).
bool numeric(ControlKind k) { return numeric_kind(k) && k != ControlKind::IntSpin; }

// Runs a local event loop until done() or the display goes away.
template <class Done>
void local_loop(Done done) {
  while (!display_gone && !done()) Fl::wait(0.1);
}

// ---- the main window's picture

// The picture, the main window's first child, also takes the keyboard focus: when the
// window gets the focus and none of its widgets holds it, FLTK hands it to the first
// child that takes it, which is then the picture and not a panel's entry field, so that
// a letter typed next is a shortcut rather than text in that field.
class RasterView : public Fl_Widget {
 public:
  RasterView(const Canvas& c, std::deque<Event>& events)
      : Fl_Widget(0, 0, c.width(), c.height()), canvas_(c), events_(events) {}

  bool stale() const { return shown_ != canvas_.revision(); }

  void draw() override {
    const int w = canvas_.width(), h = canvas_.height();
    if (rgb_.size() != static_cast<size_t>(w) * h * 3 || stale()) {
      rgb_.resize(static_cast<size_t>(w) * h * 3);
      const auto& pal = canvas_.palette();
      const auto& pix = canvas_.pixels();
      for (size_t k = 0; k < pix.size(); ++k) {
        const PaletteEntry& p = pal[pix[k]];
        rgb_[3 * k] = p.r;
        rgb_[3 * k + 1] = p.g;
        rgb_[3 * k + 2] = p.b;
      }
      shown_ = canvas_.revision();
    }
    fl_push_clip(x(), y(), this->w(), this->h());
    if (w > 0 && h > 0) fl_draw_image(rgb_.data(), x(), y(), w, h, 3);
    fl_pop_clip();
  }

  int handle(int event) override {
    if (event == FL_FOCUS || event == FL_UNFOCUS) return 1;
    if (event != FL_PUSH) return Fl_Widget::handle(event);
    Event e;
    e.kind = Event::MousePress;
    e.button = Fl::event_button();
    e.x = (Fl::event_x() - x()) * 10000 / std::max(w(), 1);
    e.y = (Fl::event_y() - y()) * 10000 / std::max(h(), 1);
    events_.push_back(e);
    return 1;
  }

 private:
  const Canvas& canvas_;
  std::deque<Event>& events_;
  std::vector<uint8_t> rgb_;
  uint64_t shown_ = ~uint64_t{0};
};

// ---- a dialog as widgets

// A group box: an engraved frame with its title on the top edge.
class GroupBoxWidget : public Fl_Box {
 public:
  GroupBoxWidget(int x, int y, int w, int h, const char* l) : Fl_Box(x, y, w, h, l) {}
  void draw() override {
    fl_font(labelfont(), labelsize());
    const int half = fl_height() / 2;
    fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
    if (!label() || !*label()) return;
    int lw = 0, lh = 0;
    fl_measure(label(), lw, lh, 0);
    fl_color(parent() ? parent()->color() : color());
    fl_rectf(x() + 6, y(), lw + 4, fl_height());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_draw(label(), x() + 8, y() + fl_height() - fl_descent());
  }
};

// A check box drawn as a square with a tick, in every scheme (the gtk+ scheme rounds the
// box of FLTK's own check button until it looks like a radio button).
class CheckBoxWidget : public Fl_Check_Button {
 public:
  CheckBoxWidget(int x, int y, int w, int h) : Fl_Check_Button(x, y, w, h) {}
  void draw() override {
    if (box()) draw_box(box(), color());
    const int side = std::min(labelsize() + 2, h() - 4);
    const int bx = x() + Fl::box_dx(box()) + 2, by = y() + (h() - side) / 2;
    fl_color(active_r() ? FL_BACKGROUND2_COLOR : fl_inactive(FL_BACKGROUND2_COLOR));
    fl_rectf(bx, by, side, side);
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_rect(bx, by, side, side);
    if (value()) {
      fl_line_style(FL_SOLID, 2);
      fl_line(bx + 2, by + side / 2, bx + side / 2 - 1, by + side - 3, bx + side - 3, by + 3);
      fl_line_style(0);
    }
    draw_label(bx + side + 2, y(), w() - side - 4 - Fl::box_dx(box()), h());
    if (Fl::focus() == this) draw_focus();
  }
};

// A modeless panel inside the main window: a press on its background belongs to the
// panel, not to the picture under it.
class PanelGroup : public Fl_Group {
 public:
  PanelGroup(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { box(FL_FLAT_BOX); }
  int handle(int event) override { return Fl_Group::handle(event) || event == FL_PUSH; }
};

class DialogView {
 public:
  // Builds the widgets of d into the current FLTK group at scale s, offset by (ox, oy)
  // pixels; a panel is a modeless dialog, whose buttons act at once.
  DialogView(Dialog& d, const DialogScale& s, int ox, int oy, bool panel = false);
  ~DialogView() = default;

  // Places every widget anew (the window changed its size).
  void place(const DialogScale& s, int ox, int oy);
  void load_from_model();   // program -> widgets
  void store_all();         // widgets -> model, every text as typed (the dialog is closing)
  void focus(int32_t field);
  void focus_at(size_t i) { widgets_[i]->take_focus(); }
  // A key pressed in the dialog: Tab and Shift+Tab go through every control, the arrows
  // choose within a radio group, Return presses the exit button. True when it was used.
  bool key(int key, bool shift);
  bool exit_pressed = false;
  // A field of a panel whose text was refused when a button was pressed (size() when
  // none): the toolkit says so in a message box.
  size_t refused;
  Dialog& dialog() { return d_; }
  bool model_changed() const { return seen_ != d_.revision(); }

 private:
  struct Binding {
    DialogView* view;
    size_t index;
  };
  static void on_change(Fl_Widget*, void* data);
  Fl_Widget* make(size_t i);
  // The widget of control i at its place, in its font, with its label.
  void place_at(size_t i);
  void store(size_t i, bool as_typed = false);
  bool entries_refused();
  bool usable(size_t i) const { return widgets_[i]->visible() && widgets_[i]->active(); }
  // The control whose widget has the keyboard focus; size() when none has.
  size_t focused() const;
  // The controls that take the focus, in reading order: by rows, then across.
  std::vector<size_t> tab_order() const;
  // Switches on the radio button `step` places from button i within its group.
  void step_radio(size_t i, int step);

  const bool panel_;
  Dialog& d_;
  DialogScale scale_;
  int ox_ = 0, oy_ = 0;
  std::vector<Fl_Widget*> widgets_;
  std::vector<std::string> placed_text_;  // the text each label was placed for
  std::vector<Binding> bindings_;
  std::vector<std::unique_ptr<Fl_Text_Buffer>> buffers_;
  uint64_t seen_ = 0;
};

DialogView::DialogView(Dialog& d, const DialogScale& s, int ox, int oy, bool panel)
    : refused(d.size()),
      panel_(panel),
      d_(d),
      scale_(s),
      ox_(ox),
      oy_(oy),
      widgets_(d.size(), nullptr),
      placed_text_(d.size()),
      bindings_(d.size()) {
  const auto& c = d.tmpl().controls;
  // Group boxes first, so that they lie under the controls they frame.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < c.size(); ++i) {
      if ((c[i].kind == ControlKind::GroupBox) != (pass == 0)) continue;
      bindings_[i] = {this, i};
      widgets_[i] = make(i);
    }
  place(s, ox, oy);
  load_from_model();
}

void DialogView::place(const DialogScale& s, int ox, int oy) {
  scale_ = s;
  ox_ = ox;
  oy_ = oy;
  for (size_t i = 0; i < widgets_.size(); ++i) place_at(i);
}

void DialogView::place_at(size_t i) {
  const ControlTemplate& t = d_.tmpl().controls[i];
  const PlacedControl p = place_control(d_.tmpl(), i, d_.text_at(i), scale_);
  Fl_Widget* w = widgets_[i];
  w->resize(ox_ + p.x, oy_ + p.y, p.w, p.h);
  w->labelsize(p.font);
  if (has_label(t)) {
    const bool button = t.kind == ControlKind::Radio || t.kind == ControlKind::CheckBox ||
                        t.kind == ControlKind::ExitButton;
    const std::string label = literal_label(p.label, button);
    if (!w->label() || label != w->label()) w->copy_label(label.c_str());
    placed_text_[i] = d_.text_at(i);
  }
  if (auto* in = dynamic_cast<Fl_Input*>(w)) in->textsize(scale_.font);
  if (auto* spin = dynamic_cast<Fl_Spinner*>(w)) spin->textsize(scale_.font);
  if (auto* box = dynamic_cast<Fl_Text_Display*>(w)) box->textsize(scale_.font + 1);
  w->redraw();
}

Fl_Widget* DialogView::make(size_t i) {
  const ControlTemplate& t = d_.tmpl().controls[i];
  Fl_Widget* wd = nullptr;
  Fl_Input* input = nullptr;
  switch (t.kind) {
    case ControlKind::Radio: wd = new Fl_Round_Button(0, 0, 1, 1); break;
    case ControlKind::CheckBox: wd = new CheckBoxWidget(0, 0, 1, 1); break;
    // Numeric fields take any text, so that what is typed stays visible and a text that
    // is not a number is refused with a message rather than silently filtered out.
    case ControlKind::IntField:
    case ControlKind::RealField:
    case ControlKind::DoubleField:
    case ControlKind::TextField: wd = input = new Fl_Input(0, 0, 1, 1); break;
    case ControlKind::IntSpin: {
      auto* s = new Fl_Spinner(0, 0, 1, 1);
      s->type(FL_INT_INPUT);
      s->step(1);
      if (t.hi >= t.lo) s->range(t.lo, t.hi);
      else s->range(-1.0e9, 1.0e9);
      s->textfont(DIALOG_FONT);
      wd = s;
      break;
    }
    case ControlKind::ExitButton: wd = new Fl_Button(0, 0, 1, 1); break;
    case ControlKind::GroupBox: wd = new GroupBoxWidget(0, 0, 1, 1, nullptr); break;
    case ControlKind::TextBox: {
      auto* td = new Fl_Text_Display(0, 0, 1, 1);
      buffers_.push_back(std::make_unique<Fl_Text_Buffer>());
      td->buffer(buffers_.back().get());
      td->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
      td->textfont(DIALOG_FONT);
      wd = td;
      break;
    }
    case ControlKind::Text:
    case ControlKind::CentredText:
    case ControlKind::Paragraph:
    case ControlKind::MessageField: {
      auto* b = new Fl_Box(0, 0, 1, 1);
      const Fl_Align side = t.kind == ControlKind::CentredText ? FL_ALIGN_CENTER
                            : t.kind == ControlKind::Paragraph ? FL_ALIGN_TOP_LEFT
                                                               : FL_ALIGN_LEFT;
      // The layout has broken a long text into lines already.
      b->align(side | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      if (t.bg.set()) b->box(FL_FLAT_BOX);
      wd = b;
      break;
    }
  }
  wd->labelfont(DIALOG_FONT);
  if (input) {
    input->textfont(DIALOG_FONT);
    input->when(FL_WHEN_CHANGED);
    if (d_.tmpl().shows_only) {
      input->readonly(1);
      input->clear_visible_focus();
    }
    if (t.fg.set()) input->textcolor(fl_rgb_color(t.fg.r, t.fg.g, t.fg.b));
  } else if (t.fg.set()) {
    wd->labelcolor(fl_rgb_color(t.fg.r, t.fg.g, t.fg.b));
  }
  if (t.bg.set()) {
    wd->color(fl_rgb_color(t.bg.r, t.bg.g, t.bg.b));
    if (t.kind == ControlKind::Radio || t.kind == ControlKind::CheckBox) wd->box(FL_FLAT_BOX);
  }
  if (t.kind == ControlKind::Radio && t.w <= 1) wd->hide();  // a hidden button
  wd->callback(on_change, &bindings_[i]);
  return wd;
}

size_t DialogView::focused() const {
  const Fl_Widget* f = Fl::focus();
  for (size_t i = 0; f && i < widgets_.size(); ++i)
    if (widgets_[i] == f || (widgets_[i]->as_group() && widgets_[i]->as_group()->contains(f))) return i;
  return widgets_.size();
}

std::vector<size_t> DialogView::tab_order() const {
  const auto& c = d_.tmpl().controls;
  std::vector<size_t> order;
  for (size_t i = 0; i < c.size(); ++i) {
    const bool takes_focus = c[i].kind == ControlKind::Radio || c[i].kind == ControlKind::CheckBox ||
                             numeric_kind(c[i].kind) || c[i].kind == ControlKind::TextField ||
                             c[i].kind == ControlKind::ExitButton || c[i].kind == ControlKind::TextBox;
    if (takes_focus && usable(i)) order.push_back(i);
  }
  // Rows of 8 units (a line of text) from the middle of each control.
  auto row = [&](size_t i) { return (c[i].y + c[i].h / 2) / 8; };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return row(a) != row(b) ? row(a) < row(b) : c[a].x < c[b].x;
  });
  return order;
}

void DialogView::step_radio(size_t i, int step) {
  const auto& c = d_.tmpl().controls;
  size_t begin = i, end = i + 1;
  while (begin > 0 && !c[begin].group_start) --begin;
  while (end < c.size() && !c[end].group_start) ++end;
  std::vector<size_t> group;
  for (size_t j = begin; j < end; ++j)
    if (c[j].kind == ControlKind::Radio && usable(j)) group.push_back(j);
  const auto at = std::find(group.begin(), group.end(), i);
  if (group.size() < 2 || at == group.end()) return;
  const auto n = static_cast<long>(group.size());
  const size_t next = group[static_cast<size_t>(((at - group.begin()) + step + n) % n)];
  widgets_[next]->take_focus();
  widgets_[next]->do_callback();  // switches it on, as a click would
}

bool DialogView::key(int key, bool shift) {
  const auto& c = d_.tmpl().controls;
  if (key == FL_Enter || key == FL_KP_Enter) {
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i].kind == ControlKind::ExitButton && usable(i)) {
        exit_pressed = true;
        return true;
      }
    return false;
  }
  const size_t at = focused();
  if (key == FL_Tab) {
    const std::vector<size_t> order = tab_order();
    if (order.empty()) return false;
    const auto pos = std::find(order.begin(), order.end(), at);
    const auto n = static_cast<long>(order.size());
    const long k = pos == order.end() ? (shift ? n - 1 : 0) : ((pos - order.begin()) + (shift ? n - 1 : 1)) % n;
    widgets_[order[static_cast<size_t>(k)]]->take_focus();
    return true;
  }
  const bool arrow = key == FL_Up || key == FL_Down || key == FL_Left || key == FL_Right;
  if (!arrow || at == c.size() || c[at].kind != ControlKind::Radio) return false;
  step_radio(at, key == FL_Up || key == FL_Left ? -1 : 1);
  return true;
}

void DialogView::on_change(Fl_Widget*, void* data) {
  const auto* b = static_cast<Binding*>(data);
  DialogView& v = *b->view;
  const ControlKind k = v.d_.tmpl().controls[b->index].kind;
  if (k == ControlKind::ExitButton) {
    v.exit_pressed = true;
    return;
  }
  if ((k == ControlKind::Radio || k == ControlKind::CheckBox) && v.panel_ && v.entries_refused()) {
    v.load_from_model();  // the button goes back
    return;
  }
  v.store(b->index);
  if (k == ControlKind::Radio) v.load_from_model();  // the rest of its group goes off
  v.seen_ = v.d_.revision();
}

// Widget -> model. While the dialog is open a numeric field reaches the model only while
// its text is a number, so that partial input such as "-1e" is never read as a value;
// when it closes, the text as typed, so that the model refuses what is not a number.
void DialogView::store(size_t i, bool as_typed) {
  Fl_Widget* w = widgets_[i];
  const ControlKind k = d_.tmpl().controls[i].kind;
  switch (k) {
    case ControlKind::Radio:
      d_.set_on_at(i, true);
      break;
    case ControlKind::CheckBox:
      d_.set_on_at(i, static_cast<Fl_Button*>(w)->value() != 0);
      break;
    case ControlKind::IntField:
    case ControlKind::RealField:
    case ControlKind::DoubleField:
    case ControlKind::TextField: {
      const std::string text = static_cast<Fl_Input*>(w)->value();
      if (as_typed || k == ControlKind::TextField || numeric_entry(text, k == ControlKind::IntField))
        d_.set_text_at(i, text);
      break;
    }
    case ControlKind::IntSpin:
      d_.set_text_at(i, std::to_string(static_cast<long>(static_cast<Fl_Spinner*>(w)->value())));
      break;
    default:
      break;
  }
}

// A button of a panel acts on what its fields hold, as the OK of a modal dialog does:
// the fields' texts as typed reach the model, and a text that is not a number refuses
// the press.
bool DialogView::entries_refused() {
  const auto& c = d_.tmpl().controls;
  for (size_t i = 0; i < c.size(); ++i)
    if (numeric(c[i].kind)) store(i, true);
  refused = d_.refused_field();
  return refused < d_.size();
}

void DialogView::store_all() {
  const auto& c = d_.tmpl().controls;
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].kind != ControlKind::Radio) store(i, true);
  seen_ = d_.revision();
}

void DialogView::load_from_model() {
  const auto& c = d_.tmpl().controls;
  for (size_t i = 0; i < c.size(); ++i) {
    Fl_Widget* w = widgets_[i];
    const std::string& text = d_.text_at(i);
    switch (c[i].kind) {
      case ControlKind::Radio:
      case ControlKind::CheckBox: {
        auto* b = static_cast<Fl_Button*>(w);
        b->value(d_.on_at(i) ? 1 : 0);
        break;
      }
      case ControlKind::IntField:
      case ControlKind::RealField:
      case ControlKind::DoubleField:
      case ControlKind::TextField: {
        auto* in = static_cast<Fl_Input*>(w);
        // A number being typed ("1e", "-") has not reached the model yet: the field the
        // user is typing in keeps it while the program changes other fields.
        const bool typing = Fl::focus() == in && c[i].kind != ControlKind::TextField &&
                            !numeric_entry(in->value(), c[i].kind == ControlKind::IntField);
        if (text != in->value() && !typing) in->value(text.c_str());
        break;
      }
      case ControlKind::IntSpin: {
        auto* s = static_cast<Fl_Spinner*>(w);
        const double v = std::atof(text.c_str());
        if (v != s->value()) s->value(v);
        break;
      }
      case ControlKind::TextBox: {
        Fl_Text_Buffer* buf = static_cast<Fl_Text_Display*>(w)->buffer();
        char* old = buf->text();
        if (text != old) buf->text(text.c_str());
        std::free(old);
        break;
      }
      default:
        break;
    }
    if (has_label(c[i]) && text != placed_text_[i]) place_at(i);  // a new text may need another font
    if (d_.enabled_at(i) != (w->active() != 0)) d_.enabled_at(i) ? w->activate() : w->deactivate();
  }
  seen_ = d_.revision();
}

// Keyboard focus: the requested field, else the first entry field, else the button that
// is on, else the first control that takes focus.
void DialogView::focus(int32_t field) {
  const auto& c = d_.tmpl().controls;
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].field == field && field > 1 && usable(i)) return void(widgets_[i]->take_focus());
  for (size_t i = 0; i < c.size(); ++i)
    if ((numeric(c[i].kind) || c[i].kind == ControlKind::TextField || c[i].kind == ControlKind::IntSpin) &&
        usable(i))
      return void(widgets_[i]->take_focus());
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].kind == ControlKind::Radio && d_.on_at(i) && usable(i)) return void(widgets_[i]->take_focus());
}

// ---- windows

// A modal dialog's window: the keys its controls leave go to the dialog (Tab, the
// arrows of a radio group, Return).
class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) {}
  DialogView* view = nullptr;
  int handle(int event) override {
    if (event == FL_KEYBOARD && view && view->key(Fl::event_key(), Fl::event_state(FL_SHIFT) != 0)) return 1;
    return Fl_Double_Window::handle(event);
  }
};

// The main window, which tells the toolkit when its size changes.
class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int w, int h, std::function<void()> resized) : Fl_Double_Window(w, h), resized_(std::move(resized)) {}
  void resize(int x, int y, int w, int h) override {
    const bool sized = w != this->w() || h != this->h();
    Fl_Double_Window::resize(x, y, w, h);  // without a resizable child its children stay as they are
    if (sized) resized_();
  }

 private:
  std::function<void()> resized_;
};

// The screen's density from the X resource Xft.dpi; 0 when it is not set.
double xft_dpi() {
  const char* dpi = XGetDefault(fl_display, "Xft", "dpi");
  return dpi ? std::atof(dpi) : 0.0;
}

// ---- the toolkit

class WindowToolkit;
WindowToolkit* the_toolkit = nullptr;  // the one toolkit of the process
int dispatch(int event, Fl_Window* window);

class WindowToolkit : public Toolkit {
 public:
  WindowToolkit() {
    the_toolkit = this;
    Fl::event_dispatch(dispatch);
  }
  ~WindowToolkit() override;

  // The close box of the main window asks to close, even while a modal dialog is up
  // (FLTK itself would ignore it then).
  bool take_close(int event, Fl_Window* window) {
    if (event != FL_CLOSE || !main_ || window != main_) return false;
    push(Event::Close);
    return true;
  }

  // Keys in the main window: Print asks for an image of the main window (written at the
  // next poll); in a panel Tab and the arrows move as in a dialog; elsewhere, unless a
  // field is being typed in, a letter is a shortcut for the panels.
  bool take_key(int event, Fl_Window* window) {
    if (event != FL_KEYBOARD || !main_ || window != main_) return false;
    const int key = Fl::event_key();
    if (key == FL_Print) return push(Event::ScreenImage), true;
    Fl_Widget* focus = Fl::focus();
    for (auto& [n, p] : panels_)
      if (focus && p.group->contains(focus) && p.view->key(key, Fl::event_state(FL_SHIFT) != 0)) return true;
    const char* text = Fl::event_text();
    if (dynamic_cast<Fl_Input*>(focus) || Fl::event_state(FL_CTRL | FL_ALT | FL_META) || !text || !std::isalpha(text[0] & 0xFF) || text[1])
      return false;
    Event e;
    e.kind = Event::Key;
    e.key = std::tolower(text[0] & 0xFF);
    events_.push_back(e);
    return true;
  }

  int screen_width() override { return display_gone ? 1280 : Fl::w(); }
  void open_main_window(const WindowSpec& window) override;
  Event poll_event() override;
  void refresh() override;
  bool display_lost() const override { return display_gone; }
  // Without its display nobody can answer: dialogs keep their values.
  bool waits_for_user() const override { return !display_gone; }
  bool can_answer_again() const override { return !display_gone; }
  void show_dialog(int x, int y, int focus_field, ShowMode mode) override;
  void message_box(const std::string& text, const std::string& title, Icon icon) override;
  std::string open_file_dialog(const std::string& filter, const std::string& title) override;

 protected:
  void dialog_unloading(int32_t number) override;

 private:
  struct Panel {
    Fl_Group* group = nullptr;
    std::unique_ptr<DialogView> view;
    int x = 0, y = 0;  // main-window units
  };

  void push(Event::Kind kind) {
    Event e;
    e.kind = kind;
    events_.push_back(e);
  }
  bool pending(Event::Kind kind) const {
    for (const Event& e : events_)
      if (e.kind == kind) return true;
    return false;
  }
  bool close_pending() const { return pending(Event::Close); }
  // Closes a modal window; a close request of the main window made while it was up
  // ends the run (there is nothing else that could answer it).
  void finish_modal(Fl_Double_Window* win);
  void show_panel(Dialog& d, int x, int y);
  // The panel's group and widgets at its place in the main window as it is now.
  void place_panel(Panel& p, const Dialog& d);
  // The main window changed its size: the picture is stretched to it until the displays
  // draw it afresh (a redraw request), and the panels keep their places and proportions.
  void main_resized();
  void run_modal(Dialog& d, int x, int y, int focus_field);
  // Top-left screen position of a window of w x h pixels at window units x, y of the
  // main window (-1, -1 centres it on the main window).
  std::pair<int, int> place(int x, int y, int w, int h) const;
  void update_display(bool throttled = false);
  // A length of the program's own window size in pixels at the window's scale.
  int scaled(double pixels) const { return static_cast<int>(std::lround(pixels * scale_)); }

  double scale_ = 1.0;  // the window's scale, set when it opens
  int base_w_ = 1, base_h_ = 1;  // the main window's size at scale 1
  MainWindow* main_ = nullptr;
  RasterView* raster_ = nullptr;
  std::map<int32_t, Panel> panels_;
  std::deque<Event> events_;
  std::chrono::steady_clock::time_point last_update_;
};

WindowToolkit::~WindowToolkit() {
  the_toolkit = nullptr;
  Fl::event_dispatch(nullptr);
  if (display_gone) return;  // nothing can be released on a dead connection
  delete main_;              // with the panels' widgets, before their views
  panels_.clear();
  Fl::check();
}

int dispatch(int event, Fl_Window* window) {
  if (the_toolkit && (the_toolkit->take_close(event, window) || the_toolkit->take_key(event, window))) return 1;
  return Fl::handle_(event, window);
}

void WindowToolkit::finish_modal(Fl_Double_Window* win) {
  if (display_gone) return;  // the window cannot be released any more
  win->hide();
  delete win;
  update_display();
  if (close_pending()) throw RunEnded();
}

void WindowToolkit::open_main_window(const WindowSpec& window) {
  base_w_ = std::max(window.width, 1);
  base_h_ = std::max(window.height, 1);
  if (display_gone) {
    canvas_.resize(window.width, window.height);
    return;
  }
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  std::string warning;
  scale_ = window_scale(base_w_, base_h_, sw, sh, xft_dpi(), std::getenv("KOLV_SCALE"), warning);
  if (!warning.empty()) std::fprintf(stderr, "kolv: %s\n", warning.c_str());
  const int w = scaled(base_w_), h = scaled(base_h_);
  canvas_.resize(w, h);
  canvas_.set_scale(scale_);
  FL_NORMAL_SIZE = static_cast<Fl_Fontsize>(scaled(14));  // the file chooser's and other FLTK windows' texts
  Fl_Group::current(nullptr);
  main_ = new MainWindow(w, h, [this] { main_resized(); });
  main_->copy_label(window.caption.c_str());
  main_->callback([](Fl_Widget*, void*) {});  // Escape does not close it; see dispatch()
  raster_ = new RasterView(canvas_, events_);
  main_->end();
  main_->size_range(base_w_ * 3 / 4, base_h_ * 3 / 4);  // resizable, down to three quarters of scale 1
  const int x = window.x < 0 ? sx + (sw - w) / 2 : sx + window.x;
  const int y = window.y < 0 ? sy + (sh - h) / 2 : sy + window.y;
  main_->position(std::max(x, 0), std::max(y, 0));
  main_->show();
  Fl::check();
}

void WindowToolkit::main_resized() {
  const int w = main_->w(), h = main_->h();
  raster_->resize(0, 0, w, h);
  canvas_.stretch(w, h);
  canvas_.set_scale(std::min(static_cast<double>(w) / base_w_, static_cast<double>(h) / base_h_));
  for (auto& [n, p] : panels_) place_panel(p, *find_dialog(n));
  if (!pending(Event::Redraw)) push(Event::Redraw);
  main_->redraw();
}

void WindowToolkit::place_panel(Panel& p, const Dialog& d) {
  const int px = p.x * main_->w() / 10000, py = p.y * main_->h() / 10000;
  const DialogScale s = panel_scale(static_cast<double>(main_->w()) / base_w_, static_cast<double>(main_->h()) / base_h_);
  p.group->resize(px, py, s.px(d.tmpl().width), s.py(d.tmpl().height));
  p.view->place(s, px, py);
}

// Program changes reach the panels, and a changed raster is shown again with every
// panel repainted after it, so the picture never covers a panel. Within a time step
// (throttled) this happens at most 25 times a second: panels change every step, and
// painting them costs far more than the step itself.
void WindowToolkit::update_display(bool throttled) {
  const auto now = std::chrono::steady_clock::now();
  if (throttled && now - last_update_ < std::chrono::milliseconds(40)) return;
  last_update_ = now;
  for (auto& [n, p] : panels_)
    if (p.view->model_changed()) p.view->load_from_model();
  for (auto& [n, p] : panels_) {
    DialogView& v = *p.view;
    if (v.refused == v.dialog().size()) continue;
    const size_t field = v.refused;
    v.refused = v.dialog().size();
    message_box(v.dialog().entry_refusal(field), "Data Error", Icon::Exclamation);
    v.focus_at(field);
  }
  if (raster_ && raster_->stale()) {
    raster_->redraw();
    for (auto& [n, p] : panels_) p.group->redraw();
  }
}

void WindowToolkit::refresh() {
  if (display_gone) return;
  update_display(false);
  Fl::check();
}

Event WindowToolkit::poll_event() {
  if (display_gone) return {};
  update_display(true);
  Fl::check();
  if (display_gone || events_.empty()) return {};
  const Event e = events_.front();
  events_.pop_front();
  return e;
}

std::pair<int, int> WindowToolkit::place(int x, int y, int w, int h) const {
  const int mx = main_ ? main_->x() : 0, my = main_ ? main_->y() : 0;
  const int mw = main_ ? main_->w() : Fl::w(), mh = main_ ? main_->h() : Fl::h();
  if (x < 0 && y < 0) return {mx + (mw - w) / 2, my + (mh - h) / 2};
  return {mx + x * mw / 10000, my + y * mh / 10000};
}

void WindowToolkit::show_dialog(int x, int y, int focus_field, ShowMode mode) {
  Dialog& d = current();
  if (display_gone) return;  // as headless: the dialog keeps its values
  if (mode == ShowMode::Modeless) show_panel(d, x, y);
  else run_modal(d, x, y, focus_field);
}

void WindowToolkit::show_panel(Dialog& d, int x, int y) {
  if (!main_) return;
  Panel& p = panels_[d.number()];
  p.x = std::max(x, 0);
  p.y = std::max(y, 0);
  if (!p.group) {
    Fl_Group::current(nullptr);
    p.group = new PanelGroup(0, 0, 1, 1);
    p.view = std::make_unique<DialogView>(d, panel_scale(1, 1), 0, 0, true);
    p.group->end();
    main_->add(p.group);  // after the raster, so it is drawn over it
  } else {
    p.view->load_from_model();
    main_->remove(p.group);  // raised over panels that share its place
    main_->add(p.group);
  }
  place_panel(p, d);
  p.group->show();
  main_->redraw();
}

void WindowToolkit::dialog_unloading(int32_t number) {
  const auto it = panels_.find(number);
  if (it == panels_.end()) return;
  if (!display_gone) {
    main_->remove(it->second.group);
    delete it->second.group;  // before the view, which owns the text buffers
    main_->redraw();
  }
  panels_.erase(it);
}

void WindowToolkit::run_modal(Dialog& d, int x, int y, int focus_field) {
  update_display();  // the picture as it stands while the user answers
  const DialogTemplate& t = d.tmpl();
  DialogScale s = modal_scale(scale_);
  // A dialog larger than the screen is shown at the scale at which it fits.
  const double over = std::max(static_cast<double>(s.px(t.width)) / Fl::w(), static_cast<double>(s.py(t.height)) / Fl::h());
  if (over > 1) s = modal_scale(scale_ / over);
  const int w = s.px(t.width), h = s.py(t.height);
  const auto [sx, sy] = place(x, y, w, h);
  Fl_Group::current(nullptr);
  auto* win = new DialogWindow(sx, sy, w, h);
  win->copy_label(t.caption.c_str());
  // Only an exit button closes the dialog: its close box and Escape do nothing.
  win->callback([](Fl_Widget*, void*) {});
  DialogView view(d, s, 0, 0);
  win->view = &view;
  win->end();
  win->set_modal();
  win->show();
  view.focus(focus_field);
  for (;;) {
    local_loop([&] { return view.exit_pressed || close_pending(); });
    if (display_gone || close_pending()) break;
    view.exit_pressed = false;
    view.store_all();
    const size_t bad = d.refused_field();
    if (bad == d.size()) break;
    message_box(d.entry_refusal(bad), "Data Error", Icon::Exclamation);
    view.focus_at(bad);
  }
  win->view = nullptr;
  finish_modal(win);
}

// ---- message box and file chooser

// A message box at the window's scale; Return, Escape and the close box answer it as
// its OK button does.
void WindowToolkit::message_box(const std::string& text, const std::string& title, Icon icon) {
  if (display_gone) {
    message_to_stderr(text, title);
    return;
  }
  update_display();
  const int font = scaled(12);
  fl_font(DIALOG_FONT, font);
  int tw = scaled(360), th = 0;
  fl_measure(text.c_str(), tw, th, 0);
  tw = std::max(tw, scaled(120)) + scaled(10);  // the box keeps a small margin inside
  const int w = scaled(96) + tw, h = std::max(th, scaled(50)) + scaled(64);
  const auto [sx, sy] = place(-1, -1, w, h);
  Fl_Group::current(nullptr);
  auto* win = new Fl_Double_Window(sx, sy, w, h);
  win->copy_label(title.c_str());
  bool done = false;
  auto answer = [](Fl_Widget*, void* flag) { *static_cast<bool*>(flag) = true; };
  win->callback(answer, &done);
  auto* sign = new Fl_Box(scaled(14), scaled(14), scaled(50), scaled(50));
  sign->box(FL_THIN_UP_BOX);
  sign->labelfont(FL_TIMES_BOLD);
  sign->labelsize(scaled(34));
  switch (icon) {
    case Icon::Stop: sign->label("X"); sign->color(FL_RED); sign->labelcolor(FL_WHITE); break;
    case Icon::Exclamation: sign->label("!"); sign->color(FL_YELLOW); break;
    case Icon::Information: sign->label("i"); sign->color(FL_WHITE); sign->labelcolor(FL_BLUE); break;
  }
  auto* msg = new Fl_Box(scaled(80), scaled(14), tw, std::max(th, scaled(50)));
  msg->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  msg->labelfont(DIALOG_FONT);
  msg->labelsize(font);
  msg->copy_label(literal_label(text, false).c_str());
  auto* ok = new Fl_Return_Button(w - scaled(90), h - scaled(38), scaled(76), scaled(26), "OK");
  ok->labelfont(DIALOG_FONT);
  ok->labelsize(font);
  ok->callback(answer, &done);
  win->end();
  win->set_modal();
  win->show();
  ok->take_focus();
  local_loop([&] { return done || close_pending(); });
  finish_modal(win);
}

// "Text Files (*.txt)|*.txt|All Files|*.*" becomes FLTK's "Text Files (*.txt)\tAll Files (*)".
std::string chooser_filter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(filter.substr(start, bar - start));
  parts.push_back(filter.substr(start));
  std::string out;
  for (size_t k = 0; k + 1 < parts.size(); k += 2) {
    std::string pattern = parts[k + 1] == "*.*" ? "*" : parts[k + 1];
    for (char& c : pattern)
      if (c == ';') c = ',';
    if (!out.empty()) out += '\t';
    // FLTK reads the pattern from the parentheses, so a description keeps none of its own.
    std::string description = parts[k].substr(0, parts[k].find('('));
    while (!description.empty() && description.back() == ' ') description.pop_back();
    out += description + " (" + (pattern.find(',') != std::string::npos ? "{" + pattern + "}" : pattern) + ")";
  }
  return out.empty() ? "*" : out;
}

std::string WindowToolkit::open_file_dialog(const std::string& filter, const std::string& title) {
  if (display_gone) return "";
  Fl_File_Chooser chooser(".", chooser_filter(filter).c_str(), Fl_File_Chooser::SINGLE, title.c_str());
  chooser.show();
  local_loop([&] { return !chooser.shown() || close_pending(); });
  if (close_pending()) throw RunEnded();
  if (display_gone || chooser.count() < 1 || !chooser.value()) return "";
  return chooser.value();
}

}  // namespace

std::unique_ptr<Toolkit> make_window_toolkit() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  fl_open_display(display);
  // A write to the socket of a server that has gone away would raise SIGPIPE and end the
  // process before Xlib sees the error; with the signal ignored the write fails, and the
  // handlers below take the display out of use.
  std::signal(SIGPIPE, SIG_IGN);
  // After FLTK's own handlers, which would end the process.
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(display, on_io_error_exit, nullptr);
  Fl::scheme("gtk+");
  Fl::set_font(DIALOG_FONT, " DejaVu Sans");  // the font the dialogs are laid out for
  Fl::visual(FL_RGB);
  return std::make_unique<WindowToolkit>();
}

}  // namespace kolv
