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
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>

#include "core/errors.h"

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

// ---- dialog geometry: dialog units of an 8-point sans-serif font (11 pixels at the
// usual 96 dots per inch). One horizontal unit is a quarter of the average character
// width, one vertical unit an eighth of the font height.

constexpr Fl_Font DIALOG_FONT = FL_HELVETICA;
constexpr int DIALOG_FONT_SIZE = 11;

struct Units {
  double x = 1.5, y = 1.625;  // pixels per unit
  int font = DIALOG_FONT_SIZE;
  int px(int u) const { return static_cast<int>(std::lround(u * x)); }
  int py(int u) const { return static_cast<int>(std::lround(u * y)); }
};

Units measure_units(int size = DIALOG_FONT_SIZE) {
  fl_font(DIALOG_FONT, size);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Units u;
  u.x = fl_width(alphabet) / 52.0 / 4.0;
  u.y = fl_height() / 8.0;
  u.font = size;
  return u;
}

// The in-run panels share the main window with the displays at fixed places, so their
// units are those of the usual 96 dots per inch screen (1.5 x 1.625 pixels), with the
// largest font whose characters fit them.
Units panel_units() {
  Units u;
  for (u.font = DIALOG_FONT_SIZE; u.font > 7; --u.font)
    if (measure_units(u.font).x <= u.x) break;
  return u;
}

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
  // Builds the widgets of d into the current FLTK group, offset by (ox, oy) pixels; a
  // panel is a modeless dialog, whose buttons act at once.
  DialogView(Dialog& d, const Units& u, int ox, int oy, bool panel = false);
  const int font;
  ~DialogView() = default;

  void load_from_model();   // program -> widgets
  void store_all();         // widgets -> model, every text as typed (the dialog is closing)
  void focus(int32_t field);
  void focus_at(size_t i) { widgets_[i]->take_focus(); }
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
  Fl_Widget* make(size_t i, int x, int y, int w, int h);
  void store(size_t i, bool as_typed = false);
  bool entries_refused();

  const bool panel_;
  Dialog& d_;
  std::vector<Fl_Widget*> widgets_;
  std::vector<Binding> bindings_;
  std::vector<std::unique_ptr<Fl_Text_Buffer>> buffers_;
  uint64_t seen_ = 0;
};

DialogView::DialogView(Dialog& d, const Units& u, int ox, int oy, bool panel)
    : font(u.font), refused(d.size()), panel_(panel), d_(d), widgets_(d.size(), nullptr), bindings_(d.size()) {
  const auto& c = d.tmpl().controls;
  // Group boxes first, so that they lie under the controls they frame.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < c.size(); ++i) {
      if ((c[i].kind == ControlKind::GroupBox) != (pass == 0)) continue;
      bindings_[i] = {this, i};
      widgets_[i] = make(i, ox + u.px(c[i].x), oy + u.py(c[i].y), u.px(c[i].w), u.py(c[i].h));
    }
  load_from_model();
}

Fl_Widget* DialogView::make(size_t i, int x, int y, int w, int h) {
  const ControlTemplate& t = d_.tmpl().controls[i];
  Fl_Widget* wd = nullptr;
  Fl_Input* input = nullptr;
  switch (t.kind) {
    case ControlKind::Radio: wd = new Fl_Round_Button(x, y, w, h); break;
    case ControlKind::CheckBox: wd = new CheckBoxWidget(x, y, w, h); break;
    // Numeric fields take any text, so that what is typed stays visible and a text that
    // is not a number is refused with a message rather than silently filtered out.
    case ControlKind::IntField:
    case ControlKind::RealField:
    case ControlKind::DoubleField:
    case ControlKind::TextField: wd = input = new Fl_Input(x, y, w, h); break;
    case ControlKind::IntSpin: {
      auto* s = new Fl_Spinner(x, y, w, h);
      s->type(FL_INT_INPUT);
      s->step(1);
      if (t.hi >= t.lo) s->range(t.lo, t.hi);
      else s->range(-1.0e9, 1.0e9);
      s->textfont(DIALOG_FONT);
      s->textsize(font);
      wd = s;
      break;
    }
    case ControlKind::ExitButton: wd = new Fl_Button(x, y, w, h); break;
    case ControlKind::GroupBox: wd = new GroupBoxWidget(x, y, w, h, nullptr); break;
    case ControlKind::TextBox: {
      auto* td = new Fl_Text_Display(x, y, w, h);
      buffers_.push_back(std::make_unique<Fl_Text_Buffer>());
      td->buffer(buffers_.back().get());
      td->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
      td->textfont(DIALOG_FONT);
      td->textsize(font + 1);
      wd = td;
      break;
    }
    case ControlKind::Text:
    case ControlKind::CentredText:
    case ControlKind::Paragraph:
    case ControlKind::MessageField: {
      auto* b = new Fl_Box(x, y, w, h);
      const Fl_Align side = t.kind == ControlKind::CentredText ? FL_ALIGN_CENTER
                            : t.kind == ControlKind::Paragraph ? FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP
                                                               : FL_ALIGN_LEFT;
      // A label of two lines' height or more wraps at the width of its box.
      b->align(side | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | (t.h >= 16 ? FL_ALIGN_WRAP : 0));
      if (t.bg.set()) b->box(FL_FLAT_BOX);
      wd = b;
      break;
    }
  }
  wd->labelfont(DIALOG_FONT);
  wd->labelsize(font);
  if (input) {
    input->textfont(DIALOG_FONT);
    input->textsize(font);
    input->when(FL_WHEN_CHANGED);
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
        if (!b->label() || literal_label(text, true) != b->label()) b->copy_label(literal_label(text, true).c_str());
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
      default: {
        const std::string label = literal_label(text, c[i].kind == ControlKind::ExitButton);
        if (!w->label() || label != w->label()) {
          w->copy_label(label.c_str());
          w->redraw();
        }
        break;
      }
    }
    if (d_.enabled_at(i) != (w->active() != 0)) d_.enabled_at(i) ? w->activate() : w->deactivate();
  }
  seen_ = d_.revision();
}

// Keyboard focus: the requested field, else the first entry field, else the button that
// is on, else the first control that takes focus.
void DialogView::focus(int32_t field) {
  const auto& c = d_.tmpl().controls;
  auto usable = [&](size_t i) { return widgets_[i]->visible() && widgets_[i]->active(); };
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].field == field && field > 1 && usable(i)) return void(widgets_[i]->take_focus());
  for (size_t i = 0; i < c.size(); ++i)
    if ((numeric(c[i].kind) || c[i].kind == ControlKind::TextField || c[i].kind == ControlKind::IntSpin) &&
        usable(i))
      return void(widgets_[i]->take_focus());
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].kind == ControlKind::Radio && d_.on_at(i) && usable(i)) return void(widgets_[i]->take_focus());
}

// ---- the toolkit

class WindowToolkit;
WindowToolkit* the_toolkit = nullptr;  // the one toolkit of the process
int dispatch(int event, Fl_Window* window);

class WindowToolkit : public Toolkit {
 public:
  WindowToolkit() : units_(measure_units()), panel_units_(panel_units()) {
    the_toolkit = this;
    Fl::event_dispatch(dispatch);
  }
  ~WindowToolkit() override;

  // The close box of the main window asks to close, even while a modal dialog is up
  // (FLTK itself would ignore it then).
  bool take_close(int event, Fl_Window* window) {
    if (event != FL_CLOSE || !main_ || window != main_) return false;
    Event e;
    e.kind = Event::Close;
    events_.push_back(e);
    return true;
  }

  // The Print key pressed in the main window asks for an image of the main window;
  // the time loop writes it at its next poll.
  bool take_print(int event, Fl_Window* window) {
    if (event != FL_KEYDOWN || Fl::event_key() != FL_Print || !main_ || window != main_) return false;
    Event e;
    e.kind = Event::ScreenImage;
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
  bool close_pending() const {
    for (const Event& e : events_)
      if (e.kind == Event::Close) return true;
    return false;
  }
  // Closes a modal window; a close request of the main window made while it was up
  // ends the run (there is nothing else that could answer it).
  void finish_modal(Fl_Double_Window* win);
  void show_panel(Dialog& d, int x, int y);
  void run_modal(Dialog& d, int x, int y, int focus_field);
  // Top-left screen position of a window of w x h pixels at window units x, y of the
  // main window (-1, -1 centres it on the main window).
  std::pair<int, int> place(int x, int y, int w, int h) const;
  void update_display(bool throttled = false);

  struct Panel {
    Fl_Group* group = nullptr;
    std::unique_ptr<DialogView> view;
  };

  Units units_, panel_units_;
  Fl_Double_Window* main_ = nullptr;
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
  if (the_toolkit && (the_toolkit->take_close(event, window) || the_toolkit->take_print(event, window))) return 1;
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
  canvas_.resize(window.width, window.height);
  if (display_gone) return;
  Fl_Group::current(nullptr);
  main_ = new Fl_Double_Window(window.width, window.height);
  main_->copy_label(window.caption.c_str());
  main_->callback([](Fl_Widget*, void*) {});  // Escape does not close it; see dispatch()
  raster_ = new RasterView(canvas_, events_);
  main_->end();
  const int x = window.x < 0 ? (Fl::w() - window.width) / 2 : window.x;
  const int y = window.y < 0 ? (Fl::h() - window.height) / 2 : window.y;
  main_->position(std::max(x, 0), std::max(y, 0));
  main_->show();
  Fl::check();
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
  const DialogTemplate& t = d.tmpl();
  const int px = std::max(x, 0) * main_->w() / 10000, py = std::max(y, 0) * main_->h() / 10000;
  Panel& p = panels_[d.number()];
  if (!p.group) {
    Fl_Group::current(nullptr);
    p.group = new PanelGroup(px, py, panel_units_.px(t.width), panel_units_.py(t.height));
    p.view = std::make_unique<DialogView>(d, panel_units_, px, py, true);
    p.group->end();
    main_->add(p.group);  // after the raster, so it is drawn over it
  } else {
    p.group->position(px, py);
    p.view->load_from_model();
    main_->remove(p.group);  // raised over panels that share its place
    main_->add(p.group);
  }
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
  const int w = units_.px(t.width), h = units_.py(t.height);
  const auto [sx, sy] = place(x, y, w, h);
  Fl_Group::current(nullptr);
  auto* win = new Fl_Double_Window(sx, sy, w, h);
  win->copy_label(t.caption.c_str());
  // Only an exit button closes the dialog: its close box and Escape do nothing.
  win->callback([](Fl_Widget*, void*) {});
  DialogView view(d, units_, 0, 0);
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
  finish_modal(win);
}

// ---- message box and file chooser

void WindowToolkit::message_box(const std::string& text, const std::string& title, Icon icon) {
  if (display_gone) {
    message_to_stderr(text, title);
    return;
  }
  update_display();
  fl_font(DIALOG_FONT, DIALOG_FONT_SIZE + 1);
  int tw = 360, th = 0;
  fl_measure(text.c_str(), tw, th, 0);
  tw = std::max(tw, 120) + 10;  // the box keeps a small margin inside
  const int w = 80 + tw + 16, h = std::max(th, 50) + 64;
  const auto [sx, sy] = place(-1, -1, w, h);
  Fl_Group::current(nullptr);
  auto* win = new Fl_Double_Window(sx, sy, w, h);
  win->copy_label(title.c_str());
  win->callback([](Fl_Widget*, void*) {});
  auto* sign = new Fl_Box(14, 14, 50, 50);
  sign->box(FL_THIN_UP_BOX);
  sign->labelfont(FL_TIMES_BOLD);
  sign->labelsize(34);
  switch (icon) {
    case Icon::Stop: sign->label("X"); sign->color(FL_RED); sign->labelcolor(FL_WHITE); break;
    case Icon::Exclamation: sign->label("!"); sign->color(FL_YELLOW); break;
    case Icon::Information: sign->label("i"); sign->color(FL_WHITE); sign->labelcolor(FL_BLUE); break;
  }
  auto* msg = new Fl_Box(80, 14, tw, std::max(th, 50));
  msg->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  msg->labelsize(DIALOG_FONT_SIZE + 1);
  msg->copy_label(literal_label(text, false).c_str());
  auto* ok = new Fl_Button(w - 90, h - 38, 76, 26, "OK");
  bool done = false;
  ok->callback([](Fl_Widget*, void* flag) { *static_cast<bool*>(flag) = true; }, &done);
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
  Fl::visual(FL_RGB);
  return std::make_unique<WindowToolkit>();
}

}  // namespace kolv
